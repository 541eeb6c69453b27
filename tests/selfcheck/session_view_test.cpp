// The self-check's session view of the course's own programs: for every
// sample session of the topic guides, the session the self-check shows for
// that input (each typed line where the program read it) is the session as
// the guide shows it, and so is the session made from the prompts found in
// the output, as for an .exe under Wine.
#include "checker/check_program.h"
#include "checker/platform.h"
#include "checker/report.h"
#include "checker/sandbox.h"
#include "checker/text.h"
#include "guides/sessions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using guides::Session;

// The whole session view (the report cuts a long one), as UTF-8.
std::string utf8Of(const std::string &view)
{
    std::string utf8;
    return selfcheck::gbkToUtf8(view, &utf8) ? utf8 : "\x01not GBK: " + view;
}

// The screen's lines, the trailing empty ones dropped (the view ends where
// the output ends).
std::string trimmed(std::string screen)
{
    while (screen.size() >= 2 && screen.compare(screen.size() - 2, 2, "\n\n") == 0) {
        screen.pop_back();
    }
    return screen;
}

// Checks the program through the self-check (built program, sandbox) on
// one row, and returns that run.
selfcheck::CaseRun checked(const std::string &program, const cases::Case &row)
{
    selfcheck::Report report;
    std::vector<cases::Case> rows = {row};
    selfcheck::checkOne(program, std::string(PROGRAMS_DIR) + "/" + program, rows, &report);
    return report.runs.at(0);
}

class SessionView : public ::testing::TestWithParam<Session> {};

TEST_P(SessionView, IsTheGuidesSession)
{
    const Session &session = GetParam();
    std::string problem;
    std::string output = guides::outputOf(session, problem);
    ASSERT_EQ(problem, "");
    cases::Case row;
    row.name = "guide";
    for (const std::string &typed : session.typed) {
        row.input += typed + "\n";
    }
    row.input = guides::toGbk(row.input);
    row.output = guides::toGbk(output);
    if (!session.after.empty()) {
        // The files the first program leaves are where the second one starts.
        // (The self-check keeps no files once a case is judged, so the
        // harness runs the first one.)
        row.before = runner::runPath(std::string(PROGRAMS_DIR) + "/" + session.after, "", {},
                                     runner::Setup{})
                         .files;
        ASSERT_FALSE(row.before.empty()) << session.after << " left no files";
    }
    selfcheck::CaseRun run = checked(session.program, row);
    const runner::Result &result = run.result;
    ASSERT_FALSE(result.timedOut) << "the program did not end by itself";
    ASSERT_TRUE(result.waitingKnown);
    std::string view =
        utf8Of(selfcheck::sessionView(result.output, row.input, false, &result.inputPlaces));
    // The view shows a tab as \t.
    std::string screen;
    for (char c : trimmed(session.screen)) {
        screen += c == '\t' ? std::string("\\t") : std::string(1, c);
    }
    if (!guides::changesFromRunToRun(session.program)) {
        EXPECT_EQ(view, screen);
        // Where the places are not known (an .exe under Wine), the prompts
        // found in the output give the same session for the course's code.
        EXPECT_EQ(utf8Of(selfcheck::sessionView(result.output, row.input, false)), screen)
            << "with the prompts found in the output";
        return;
    }
    // Random numbers and addresses: compared by shape, line by line.
    std::set<std::string> shown;
    for (const std::string &line : guides::lines(guides::shape(screen))) {
        shown.insert(line);
    }
    for (const std::string &line : guides::lines(guides::shape(view))) {
        EXPECT_EQ(shown.count(line), 1u) << "a line of this shape is not in the guide:\n" << line;
    }
}

std::string sessionName(const ::testing::TestParamInfo<Session> &info)
{
    return info.param.guide.substr(0, info.param.guide.find('/')) + "_line" +
           std::to_string(info.param.line) + "_" + info.param.program;
}

INSTANTIATE_TEST_SUITE_P(Guides, SessionView, ::testing::ValuesIn(guides::allSessions()),
                         sessionName);

} // namespace

int main(int argc, char **argv)
{
    if (sandbox::isExecutorCall(argc, argv)) {
        return sandbox::executorMain(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
