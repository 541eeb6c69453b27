// The feedback on one program's cases: a line per case, the details of a
// failed case (the session, expected and actual output, the first
// difference, the likely cause and its fix), the summary, and the same
// results as JSON for tools.
#ifndef SELFCHECK_REPORT_H
#define SELFCHECK_REPORT_H

#include "classify.h"
#include "console.h"

#include <string>
#include <vector>

namespace selfcheck {

// Habits found in the student's source that explain some failures.
struct SourceHints {
    bool voidMain = false;
    bool pause = false; // system("pause")
    bool getch = false; // getch() or _getch()
};

struct CaseRun {
    const harness::Case *row = nullptr;
    harness::Tier tier = harness::Tier::basic;
    harness::Result result{};
    Verdict verdict{};
};

struct Report {
    std::string program;
    Host host;
    int timeLimit = 0; // seconds
    SourceHints hints;
    bool built = true;
    std::string buildOutput; // the compiler's message when the build failed
    std::vector<CaseRun> runs;
    // How the runs were confined: "sandbox", "limits-only" (bubblewrap
    // could not run) or "job-object", and the line that says what that
    // leaves open (GBK), empty for the sandbox.
    std::string confinementCode;
    std::string confinement;
    // Linux: a cgroup counted all the memory of every run (tmpfs and memfd
    // pages too); false: only the address space, and memory-limit cannot
    // be named for the rest (the notice says so).
    bool memoryCounted = true;

    // 0 when every basic case passed, 1 otherwise (a failed build too).
    int exitStatus() const;
};

// The explanation and fix of a cause, in Chinese (GBK).
std::string causeTitle(const std::string &cause);

void printCase(Console &console, const Report &report, const CaseRun &run);
void printSummary(Console &console, const Report &report);
std::string jsonReport(const Report &report);

// The run as the terminal shows it, each typed line after the prompt it
// answers, indented for the report.
std::string session(const std::string &output, const std::string &input, bool utf8);

// Program output as UTF-8 for JSON: decoded from GBK, or kept when it is
// UTF-8 already; an undecodable byte becomes U+FFFD.
std::string outputAsUtf8(const std::string &bytes);

} // namespace selfcheck

#endif
