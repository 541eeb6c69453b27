// The codes of the causes a failed case is told, as the JSON, the CSV and
// the docs (docs/selfcheck.md) name them. They are stable: tools and teachers' scripts read
// them. What each one means to a student (its title, why and fix) is the
// catalogue in report.cpp; which one a run gets is the judge's
// (classify.h), from what the runner saw.
#ifndef SELFCHECK_CAUSES_H
#define SELFCHECK_CAUSES_H

namespace selfcheck {

// How the output differs.
inline constexpr const char *causeTrailingSpace = "trailing-space";
inline constexpr const char *causeLineEnding = "line-ending";
inline constexpr const char *causeFinalNewline = "final-newline";
inline constexpr const char *causePromptNewline = "prompt-newline";
inline constexpr const char *causeEncodingUtf8 = "encoding-utf8";
inline constexpr const char *causePunctuationWidth = "punctuation-width";
inline constexpr const char *causeOutput = "output";
// What else is wrong when the output is right.
inline constexpr const char *causeExitStatus = "exit-status";
inline constexpr const char *causeFiles = "files";
// How the run ended when it did not end by itself.
inline constexpr const char *causeCrash = "crash";
inline constexpr const char *causeTimeoutWaitingInput = "timeout-waiting-input";
inline constexpr const char *causeTimeoutRunning = "timeout-running";
inline constexpr const char *causeOutputLimit = "output-limit";
inline constexpr const char *causeMemoryLimit = "memory-limit";
inline constexpr const char *causeProcessLimit = "process-limit";
inline constexpr const char *causeFileLimit = "file-limit";

} // namespace selfcheck

#endif
