// The judge: decides from what the runner saw of a run (how it ended, what
// it printed and left in its folder) whether it matches its case, and if
// not, the one likely cause, named by a stable code (causes.h). Nothing
// else names causes: the runners report facts, the reports render them.
#ifndef SELFCHECK_CLASSIFY_H
#define SELFCHECK_CLASSIFY_H

#include "checker/causes.h"
#include "checker/sandbox.h"
#include "runner/runner.h"

#include <string>
#include <vector>

namespace selfcheck {

// The platform the checked program was built for.
struct Host {
    bool windows = false; // console newline CR LF, text files byte for byte
    // The text data files of a teacher's exercise, when it names them; the
    // course's otherwise (see isCourseTextFile).
    bool ownTextFiles = false;
    std::vector<std::string> textFiles;
};

// The course's text data files (those its programs' records mark as text):
// on Linux their lines may end in LF where the Windows text mode stores CR LF.
bool isCourseTextFile(const std::string &name);

// A data file that is missing, extra or different afterwards.
struct FileProblem {
    enum Kind { Missing, Extra, Different, OtherKind };
    Kind kind = Different;
    std::string name;
    std::string expected;     // the bytes, for files
    std::string actual;       // its start, when the file was longer than the checker reads
    long long actualSize = 0; // the actual file's whole length
    size_t offset = 0;        // the first differing byte, for Different
};

struct Verdict {
    bool passed = false;
    std::string cause; // empty when passed
    // Differences that did not fail the case (a text file with LF where
    // the Windows text mode stores CR LF, on Linux).
    std::vector<std::string> notes;
    std::vector<FileProblem> files;
    std::string judged;      // what a shape check found wrong, in GBK
    bool actualUtf8 = false; // the output reads as UTF-8, not GBK
};

// The tier a row has on this host: a row that depends on the Windows text
// mode reading CR LF as one newline counts as robust elsewhere.
cases::Tier tierOn(const cases::Case &row, const Host &host);

// The console text the row expects on the host: "\n" is CR LF on Windows.
std::string expectedConsole(const cases::Case &row, const Host &host);

// The judge. `facts` tells how the run ended (the sandbox's or the job's
// outcome), judged by the limits it ran with; `result` holds what it
// printed, its exit status and its files.
Verdict judge(const cases::Case &row, const runner::Result &result, const sandbox::Outcome &facts,
              const sandbox::Limits &limits, const Host &host);

// The facts a runner result holds (a run through the runner, on Windows
// through its Job Object), and the limits such a run is judged by: only
// what the runner reported counts, as it keeps its own memory and process
// limits.
sandbox::Outcome factsOf(const runner::Result &result, const Host &host);
sandbox::Limits reportedLimits();

// The judge for a run known by its runner result alone.
Verdict classify(const cases::Case &row, const runner::Result &result, const Host &host);

// The first byte at which the two texts differ (their common length when
// one is a prefix of the other), moved back to the start of its GBK
// character.
size_t firstDifference(const std::string &expected, const std::string &actual);

// The 1-based line and column of a byte offset, columns counted in GBK
// characters.
void lineAndColumn(const std::string &text, size_t offset, size_t *line, size_t *column);

} // namespace selfcheck

#endif
