// Every sample session in the topic guides must be what the program really
// does: the guide shows the terminal (output with the typed lines inserted),
// so taking the typed lines out again must leave the program's exact output.
#include "guides/sessions.h"
#include "harness/harness.h"

#include <fstream>
#include <iconv.h>
#include <set>
#include <sstream>

namespace {

using guides::allSessions;
using guides::changesFromRunToRun;
using guides::lines;
using guides::outputOf;
using guides::readFile;
using guides::Session;
using guides::sessionsOf;
using guides::shape;
using guides::toGbk;
using guides::topics;

class GuideSession : public ::testing::TestWithParam<Session> {};

TEST_P(GuideSession, MatchesTheProgram)
{
    const Session &session = GetParam();
    SCOPED_TRACE(session.guide + ":" + std::to_string(session.line) + " " + session.program);
    std::string problem;
    std::string expected = outputOf(session, problem);
    ASSERT_EQ(problem, "");
    std::string input;
    for (const std::string &typed : session.typed) {
        input += typed + "\n";
    }
    input = toGbk(input);
    expected = toGbk(expected);
    harness::Files before;
    if (!session.after.empty()) {
        harness::Result first = harness::runProgram(session.after, "");
        ASSERT_EQ(first.status, 0) << session.after << " did not run";
        before = first.files;
    }
    harness::Result result = harness::runProgram(session.program, input, before);
    if (!changesFromRunToRun(session.program)) {
        harness::Case row{.name = session.program,
                          .input = input,
                          .before = before,
                          .output = expected,
                          .after = result.files};
        EXPECT_TRUE(harness::checkResult(row, result));
        return;
    }
    EXPECT_EQ(result.status, 0);
    std::string actual = result.output;
    if (harness::settings().windows) {
        std::string plain;
        for (char c : actual) {
            if (c != '\r') {
                plain += c;
            }
        }
        actual = plain;
    }
    std::set<std::string> shown;
    for (const std::string &line : lines(shape(expected))) {
        shown.insert(line);
    }
    for (const std::string &line : lines(shape(actual))) {
        EXPECT_EQ(shown.count(line), 1u) << "a line of this shape is not in the guide:\n"
                                         << harness::visible(line);
    }
    if (session.program == "address_demo") {
        EXPECT_EQ(shape(actual), shape(expected));
    }
}

std::string sessionName(const ::testing::TestParamInfo<Session> &info)
{
    std::string name = info.param.guide.substr(0, info.param.guide.find('/')) + "_line" +
                       std::to_string(info.param.line) + "_" + info.param.program;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Guides, GuideSession, ::testing::ValuesIn(allSessions()), sessionName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GuideSession);

// Each topic guide covers every program of its folder with a section and at
// least one sample session.
TEST(Guides, CoverEveryProgram)
{
    for (const char *topic : topics) {
        std::string folder = std::string(COURSE_SOURCE_DIR) + "/" + topic;
        std::string guide = readFile(folder + "/README.md");
        EXPECT_FALSE(guide.empty()) << topic << "/README.md is missing";
        std::set<std::string> withSession;
        for (const Session &session : sessionsOf(topic)) {
            withSession.insert(session.program);
        }
        for (const std::string &line : lines(readFile(folder + "/CMakeLists.txt"))) {
            if (line.rfind("add_program(", 0) != 0) {
                continue;
            }
            std::string program = line.substr(12, line.find(')') - 12);
            EXPECT_NE(guide.find("\n## " + program + "\n"), std::string::npos)
                << topic << "/README.md has no section ## " << program;
            EXPECT_EQ(withSession.count(program), 1u)
                << topic << "/README.md has no sample session of " << program;
        }
    }
}

} // namespace
