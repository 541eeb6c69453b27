/*
 * Judges one program run against its table row and words every mismatch for the test log. checkRun
 * runs the program and hands the result to checkResult, which gathers all problems into one text
 * before it decides. When that passes, checkRun may run the program a second time to test the
 * row's claim about its input. Separately, LateTests constructors put functions in a shared list
 * during static initialisation, and addLateTests calls them later, so it must run before
 * RUN_ALL_TESTS.
 */
#include "harness.h"

#include <algorithm>
#include <sstream>
#include <vector>

void cases::PrintTo(const Case &row, std::ostream *out)
{
    *out << row.name;
}

namespace harness {

using cases::Entry;
using runner::consoleText;
using runner::settings;
using runner::visible;

namespace {

std::string describeDifference(const std::string &what, const std::string &expected,
                               const std::string &actual)
{
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        at++;
    }
    size_t line = 1 + static_cast<size_t>(std::count(
                          expected.begin(), expected.begin() + static_cast<long>(at), '\n'));
    std::ostringstream message;
    message << what << " differs at byte " << at << " (line " << line << "): ";
    if (at < expected.size() && at < actual.size()) {
        // Where char is signed, a byte such as 0xD5 would widen to 0xFFFFFFD5 without the mask.
        // std::dec must follow, or the sizes printed below would come out in hex.
        message << "expected byte 0x" << std::hex << (static_cast<unsigned>(expected[at]) & 0xFF)
                << ", got 0x" << (static_cast<unsigned>(actual[at]) & 0xFF) << std::dec;
    } else if (at < expected.size()) {
        message << "the actual text ends there, " << expected.size() - at << " bytes early";
    } else {
        message << actual.size() - at << " bytes more than expected";
    }
    message << "\n--- expected (" << expected.size() << " bytes) ---\n"
            << visible(expected) << "\n--- actual (" << actual.size() << " bytes) ---\n"
            << visible(actual) << "\n---\n";
    return message.str();
}

std::string describeEntry(const Entry &entry)
{
    switch (entry.kind) {
    case Entry::Directory:
        return "a directory";
    case Entry::Link:
        return "a link to " + entry.bytes;
    case Entry::Fifo:
        return "a FIFO";
    default:
        return "a file of " + std::to_string(entry.bytes.size()) + " bytes";
    }
}

} // namespace

namespace {

std::vector<void (*)()> &lateTests()
{
    // Built on the first call, so a LateTests object in another source file can register whatever
    // order the globals are constructed in.
    static std::vector<void (*)()> all;
    return all;
}

} // namespace

LateTests::LateTests(void (*add)())
{
    lateTests().push_back(add);
}

void addLateTests()
{
    for (void (*add)() : lateTests()) {
        add();
    }
}

// gtest needs these names unique within a suite and made of letters, digits and underscores, which
// limits what a row may be called.
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

::testing::AssertionResult checkResult(const Case &row, const Result &result)
{
    std::string problems;
    // No early return: a killed run has status 137 (128 + SIGKILL), so a row expecting 0 lists
    // both problems.
    if (result.timedOut) {
        problems += "the program did not end within " + std::to_string(result.timeLimit) +
                    " seconds (or wrote far too much) and was killed\n";
    }
    // The row's text is converted first, so reported byte offsets count in the converted text.
    std::string expected = consoleText(row.output);
    if (result.output != expected) {
        problems += describeDifference("standard output", expected, result.output);
    }
    if (result.status != row.status) {
        problems += "exit status: expected " + std::to_string(row.status) + ", got " +
                    std::to_string(result.status) + "\n";
    }
    if (!result.errors.empty()) {
        problems += "standard error is not empty:\n" + result.errors + "\n";
    }
    if (row.readsNoInput && result.inputRead != 0) {
        problems += "the program read " + std::to_string(result.inputRead) +
                    " bytes of standard input, where it must read none\n";
    }
    for (const auto &[name, entry] : row.after) {
        auto found = result.files.find(name);
        if (found == result.files.end()) {
            problems +=
                "missing afterwards: " + name + " (expected " + describeEntry(entry) + ")\n";
        } else if (found->second.kind != entry.kind ||
                   (entry.kind == Entry::Link && found->second.bytes != entry.bytes)) {
            problems += name + ": expected " + describeEntry(entry) + ", found " +
                        describeEntry(found->second) + "\n";
        } else if (entry.kind == Entry::File && found->second.bytes != entry.bytes) {
            problems += describeDifference("file " + name, entry.bytes, found->second.bytes);
        }
    }
    // The reverse pass catches names the row does not list, which the loop above cannot see.
    for (const auto &[name, entry] : result.files) {
        if (row.after.count(name) == 0) {
            problems += "unexpected afterwards: " + name + " (" + describeEntry(entry) + ")\n";
        }
    }
    if (problems.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "case " << row.name << ":\n" << problems;
}

::testing::AssertionResult checkRun(const std::string &name, const Case &row, const Setup &setup)
{
    ::testing::AssertionResult checked =
        checkResult(row, runProgram(name, row.input, row.before, setup));
    // A failed first run is returned as it is, so a failure below concerns inputEnds alone.
    if (!checked || !settings().launcher.empty() || setup.closedStream == 0) {
        return checked;
    }
    // Natively, the row's inputEnds is what the program needs: with the
    // input kept open after the row's bytes, it ends by itself exactly when
    // the row says the input stays open.
    Setup open = setup;
    open.keepInputOpen = true;
    Result kept = runProgram(name, row.input, row.before, open);
    // Only the waiting flag of this second run counts; its output and files are not compared
    // again.
    if (kept.waitingForInput != row.inputEnds) {
        return ::testing::AssertionFailure()
               << "case " << row.name << ": with its input kept open the program "
               << (kept.waitingForInput ? "waits for more, so the row needs .inputEnds = true"
                                        : "ends by itself, so the row's input stays open "
                                          "(.inputEnds = false)");
    }
    return checked;
}

} // namespace harness
