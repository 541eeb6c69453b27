// Every sample session in the topic guides must be what the program really
// does: the guide shows the terminal (output with the typed lines inserted),
// so taking the typed lines out again must leave the program's exact output.
#include "cases/cases.h"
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
    cases::Files before;
    if (!session.after.empty()) {
        runner::Result first = runner::runProgram(session.after, "");
        ASSERT_EQ(first.status, 0) << session.after << " did not run";
        before = first.files;
    }
    runner::Result result = runner::runProgram(session.program, input, before);
    if (!changesFromRunToRun(session.program)) {
        cases::Case row{.name = session.program,
                        .input = input,
                        .before = before,
                        .output = expected,
                        .after = result.files};
        EXPECT_TRUE(harness::checkResult(row, result));
        return;
    }
    EXPECT_EQ(result.status, 0);
    std::string actual = result.output;
    if (runner::settings().windows) {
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
                                         << runner::visible(line);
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
    for (const std::string &topic : topics()) {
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

// The section "## NAME" of a topic guide, up to the next section, or "".
std::string guideSection(const std::string &program)
{
    for (const std::string &topic : topics()) {
        std::string guide = readFile(std::string(COURSE_SOURCE_DIR) + "/" + topic + "/README.md");
        size_t start = guide.find("\n## " + program + "\n");
        if (start != std::string::npos) {
            size_t end = guide.find("\n## ", start + 1);
            return guide.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
    }
    return "";
}

// GBK as UTF-8; a byte that is no GBK character is left out, so that a
// binary data file's texts are found too.
std::string fromGbk(const std::string &gbk)
{
    iconv_t converter = iconv_open("UTF-8", "GBK");
    std::string in = gbk;
    std::string out(in.size() * 3 + 16, '\0');
    char *inPointer = in.data();
    char *outPointer = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    while (inLeft > 0 && iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) ==
                             static_cast<size_t>(-1)) {
        inPointer++;
        inLeft--;
    }
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}

// The fixed messages of an output: its runs of Chinese text, cut where an
// ASCII character (a number, a typed word, a blank) comes between and after
// each full-width colon and exclamation mark (where a prompt or a message
// ends), leaving out what the input or a file given before the run holds
// (an echo, a name read from a file).
std::vector<std::string> fixedMessages(const cases::Case &row)
{
    std::string given = fromGbk(row.input);
    for (const auto &[name, entry] : row.before) {
        given += "\n" + fromGbk(entry.bytes);
    }
    std::vector<std::string> found;
    std::string output = fromGbk(row.output) + "\n";
    std::string piece;
    for (size_t at = 0; at < output.size(); at++) {
        if (static_cast<unsigned char>(output[at]) >= 0x80) {
            piece += output[at];
        }
        bool ends = static_cast<unsigned char>(output[at]) < 0x80 ||
                    piece.ends_with("\xEF\xBC\x9A") || // ：
                    piece.ends_with("\xEF\xBC\x81");   // ！
        if (ends && !piece.empty()) {
            if (given.find(piece) == std::string::npos) {
                found.push_back(piece);
            }
            piece.clear();
        }
    }
    return found;
}

// A student who writes a program from its guide section must be able to
// pass every basic case: each fixed message that a basic row expects (a
// prompt, a label, an error message) is shown in the section, in a sample
// session or in its text.
TEST(Guides, ShowEveryFixedMessageOfTheBasicCases)
{
    for (const std::string &program : cases::allPrograms()) {
        std::string section = guideSection(program);
        ASSERT_FALSE(section.empty()) << program;
        std::set<std::string> missing;
        for (const cases::Case &row : *cases::casesFor(program)) {
            if (row.tier != cases::Tier::basic || row.judge != nullptr) {
                continue;
            }
            for (const std::string &message : fixedMessages(row)) {
                if (section.find(message) == std::string::npos) {
                    missing.insert(message + " (" + row.name + ")");
                }
            }
        }
        for (const std::string &message : missing) {
            ADD_FAILURE() << "the guide section of " << program << " does not show " << message;
        }
    }
}

} // namespace
