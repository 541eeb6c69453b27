// The feedback on one program's cases, rendered from one report for the
// terminal, the JSON and the class check's page: a line per case as it
// finishes; then each cause once, with the cases it applies to, its
// explanation and fix, and the details of its first case (the session,
// expected and actual output, the first difference); the hints; the
// summary and a closing line that lists the causes.
//
// Whatever a program printed, the report stays small: a long text is shown
// by its first and last lines, a long line by its first and last bytes,
// with a count of what was left out (the terminal and the page), and the
// JSON keeps the first and last bytes of every text.
#ifndef SELFCHECK_REPORT_H
#define SELFCHECK_REPORT_H

#include "checker/sandbox.h"
#include "classify.h"
#include "compile.h"
#include "console.h"

#include <functional>
#include <string>
#include <vector>

namespace selfcheck {

struct CaseRun {
    const cases::Case *row = nullptr;
    cases::Tier tier = cases::Tier::basic;
    runner::Result result{};
    Verdict verdict{};
};

struct Report {
    std::string program;
    Host host;
    int timeLimit = 0;      // seconds
    sandbox::Limits limits; // the other limits of a case, as the explanations quote them
    // What the source shows: hints for some failures, and warnings that
    // hold whatever the verdict (what behaves differently or fails on the
    // students' Windows), shown after the compiler command and in the JSON.
    // Bytes of address space a case may use (Linux); 0: the sandbox's own.
    long long memoryLimit = 0;
    SourceHints hints;
    bool built = true;
    std::string buildOutput; // the compiler's message when the build failed
    std::vector<CaseRun> runs;
    // How the runs were confined: "sandbox", "limits-only" (bubblewrap
    // could not run) or "job-object", and the line that says what that
    // leaves open (GBK), empty for the sandbox.
    std::string confinementCode;
    std::string confinement;
    // Called with each case as soon as it is judged (runs holds it).
    std::function<void(const CaseRun &)> onCase;
    // Keep in each run the files it left, their content whole below 1 MB
    // (what a run's folder gives back): a model solution's, to record.
    bool keepFiles = false;
    // Linux: a cgroup counted all the memory of every run (tmpfs and memfd
    // pages too); false: only the address space, and memory-limit cannot
    // be named for the rest (the notice says so).
    bool memoryCounted = true;

    // 0 when every basic case passed, 1 otherwise (a failed build too).
    int exitStatus() const;
};

// The title of a cause, in Chinese (GBK); the code itself when unknown.
std::string causeTitle(const std::string &cause);

// The explanation and fix of a failed case's cause (GBK), as printed.
std::string explanation(const Report &report, const CaseRun &run);

// The hints that apply to the report, as shown: a stable code and a line
// (GBK).
struct Hint {
    std::string code;
    std::string text;
};
std::vector<Hint> hintsFor(const Report &report);

// The terminal's pieces: one case's line; the failed cases by cause with
// the hints; the compiler's message of a failed build; the counts, the
// conclusion and the closing line. The page shows the same text.
void printCase(Console &console, const Report &report, const CaseRun &run);
void printFailures(Console &console, const Report &report);
void printBuildFailure(Console &console, const Report &report);
// The compiler's message of a failed build, cut, as GBK.
std::string buildMessage(const Report &report);
void printSummary(Console &console, const Report &report);
std::string jsonReport(const Report &report);

// The run as the terminal shows it, each typed line after the prompt it
// answers, at the output offsets in `places` where the run recorded them,
// else after the prompts found in the output; sessionView unindented,
// session indented (and cut) for the report.
std::string sessionView(const std::string &output, const std::string &input, bool utf8,
                        const std::vector<long long> *places = nullptr);
std::string session(const std::string &output, const std::string &input, bool utf8,
                    const std::vector<long long> *places = nullptr);

// Program output as UTF-8 for JSON: decoded from GBK, or kept when it is
// UTF-8 already; an undecodable byte becomes U+FFFD.
std::string outputAsUtf8(const std::string &bytes);

// How much of a long text the terminal and the page show: the first and
// last lines, and of a long line its first and last bytes.
struct Excerpt {
    size_t headLines = 10;
    size_t tailLines = 3;
    size_t lineHead = 160; // bytes
    size_t lineTail = 60;
};
// The text's lines (each with its newline) cut as the excerpt says, each
// piece passed through show; a left-out part becomes one line saying how
// many lines and bytes it held.
std::vector<std::string> excerptLines(const std::string &text, bool utf8, const Excerpt &excerpt,
                                      const std::function<std::string(const std::string &)> &show);

// The JSON's cut of a long text: its first and last bytes (at character
// boundaries), with *left the number of bytes left out between them.
std::string cutBytes(const std::string &text, bool utf8, size_t head, size_t tail, size_t *left);

} // namespace selfcheck

#endif
