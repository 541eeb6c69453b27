// The expected results of a teacher's exercise recorded from a model
// solution:
//
//   selfcheck --record SOLUTION --exercises DIR NAME [--write]
//
// The solution is built and run on every case exactly as a student's
// version is (check_program.h: the same sandbox and limits). Each case is
// then unchanged, or gets a new expected output (and exit status and files
// left), shown bounded with its control characters visible. A case the
// solution cannot answer (a failed build, a timeout, a crash, a limit) is
// named and keeps what it had. With --write the changed cases are written
// into their case files, each through a new file that then replaces it;
// nothing is asked, so it runs without a terminal.
#ifndef SELFCHECK_RECORD_H
#define SELFCHECK_RECORD_H

#include "console.h"

namespace selfcheck {

// Handles the arguments when they start with --record; false otherwise.
// The model runs as any version is checked (checkOne), with its limits.
bool recordCall(int argc, char **argv, Console &console, int *status);

} // namespace selfcheck

#endif
