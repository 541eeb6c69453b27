// A program's report as bytes and back: how the class check's worker
// process (one per program checked, so that a crash is one student's row
// and not the end of the class check) hands its report to the class check.
// Every field a report shows is carried, but a run's listed files, which
// the verdict already holds as its file problems.
#ifndef SELFCHECK_REPORT_WIRE_H
#define SELFCHECK_REPORT_WIRE_H

#include "report.h"

#include <string>
#include <vector>

namespace selfcheck {

std::string encodeReport(const Report &report, const std::vector<cases::Case> &rows);

// False when the bytes are not a whole report of these rows; a run's row
// points into rows, which must be the same the worker checked.
bool decodeReport(const std::string &bytes, const std::vector<cases::Case> &rows, Report *report);

} // namespace selfcheck

#endif
