// Checking one student's version of one program: its build (for a source)
// and every case the host can set up, confined. On Linux the build and all
// the cases run in one sandbox; on Windows every run goes into a Job
// Object. The single-program check and the class check both use it.
#ifndef SELFCHECK_CHECK_PROGRAM_H
#define SELFCHECK_CHECK_PROGRAM_H

#include "compile.h"
#include "report.h"

#include <string>
#include <vector>

namespace selfcheck {

struct Target {
    std::string name; // the course program
    std::string file; // absolute: the student's source or built program
    bool source = false;
    SourceEncoding encoding = SourceEncoding::Utf8;
    std::vector<std::string> command; // the compiler command, as shown
};

bool isSourceFile(const std::string &file);

// Reads a source's encoding and habits into the report and makes its
// compiler command; the program is built into work. A source that is no
// regular file or is beyond 1 MB is not read further: the report is then
// a failed build that says why, and runChecks runs nothing.
Target prepareTarget(const std::string &name, const std::string &file, const std::string &work,
                     Report *report);

// Builds the target (a source) and runs the rows, basic ones first, into the
// report: built and buildOutput, runs, and how the runs were confined.
// Throws std::runtime_error when the runs could not be made at all.
void runChecks(const Target &target, const std::vector<cases::Case> &rows, const std::string &work,
               Report *report);

} // namespace selfcheck

#endif
