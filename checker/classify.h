// Decides whether a run of a student's program matches a case, and if not,
// the one likely cause, named by a stable code that tools read.
#ifndef SELFCHECK_CLASSIFY_H
#define SELFCHECK_CLASSIFY_H

#include "harness/core.h"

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

// The course's text data files (students.txt, test1.txt, test2.txt): on
// Linux their lines may end in LF where the Windows text mode stores CR LF.
bool isCourseTextFile(const std::string &name);

// Cause codes, as the machine-readable output names them.
extern const char *const causeTrailingSpace;
extern const char *const causeLineEnding;
extern const char *const causeFinalNewline;
extern const char *const causePromptNewline;
extern const char *const causeEncodingUtf8;
extern const char *const causePunctuationWidth;
extern const char *const causeExitStatus;
extern const char *const causeCrash;
extern const char *const causeTimeoutWaitingInput;
extern const char *const causeTimeoutRunning;
extern const char *const causeOutputLimit;
extern const char *const causeFiles;
extern const char *const causeOutput;

// A data file that is missing, extra or different afterwards.
struct FileProblem {
    enum Kind { Missing, Extra, Different, OtherKind };
    Kind kind = Different;
    std::string name;
    std::string expected; // the bytes, for files
    std::string actual;
    size_t offset = 0; // the first differing byte, for Different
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
harness::Tier tierOn(const harness::Case &row, const Host &host);

// The console text the row expects on the host: "\n" is CR LF on Windows.
std::string expectedConsole(const harness::Case &row, const Host &host);

Verdict classify(const harness::Case &row, const harness::Result &result, const Host &host);

// The first byte at which the two texts differ (their common length when
// one is a prefix of the other), moved back to the start of its GBK
// character.
size_t firstDifference(const std::string &expected, const std::string &actual);

// The 1-based line and column of a byte offset, columns counted in GBK
// characters.
void lineAndColumn(const std::string &text, size_t offset, size_t *line, size_t *column);

} // namespace selfcheck

#endif
