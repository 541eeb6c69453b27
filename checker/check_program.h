// Checking one student's version of one program: its build (for a source)
// and every case the host can set up, confined. On Linux the build and all
// the cases run in one sandbox; on Windows every run goes into a Job
// Object. The single-program check and the class check both use it.
#ifndef SELFCHECK_CHECK_PROGRAM_H
#define SELFCHECK_CHECK_PROGRAM_H

#include "compile.h"
#include "report.h"

#include <functional>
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
// a failed build that says why, and nothing runs.
Target prepareTarget(const std::string &name, const std::string &file, const std::string &work,
                     Report *report);

// The seconds a case may take at most: Wine's start is slower.
int caseTimeLimit();

// The check of one student's file as the course program (or exercise)
// `program`, for `./selfcheck NAME FILE` and for each program of the class
// check: the report's program, host and time limit, the exercise's
// settings, the source read (onPrepared then sees the target, before
// anything runs), the build and the rows, basic ones first, in a work
// folder of its own that is removed afterwards, and the exercise's rule.
// The report's onCase sees each case as it is judged. False when no work
// folder could be made (nothing was checked); throws std::runtime_error
// when the runs could not be made at all.
bool checkOne(const std::string &program, const std::string &file,
              const std::vector<cases::Case> &rows, Report *report,
              const std::function<void(const Target &)> &onPrepared = {});

} // namespace selfcheck

#endif
