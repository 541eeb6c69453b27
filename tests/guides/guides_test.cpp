// Every sample session in the topic guides must be what the program really
// does: the guide shows the terminal (output with the typed lines inserted),
// so taking the typed lines out again must leave the program's exact output.
#include "cases/cases.h"
#include "harness/harness.h"

#include <fstream>
#include <iconv.h>
#include <set>
#include <sstream>

namespace {

const char *const topics[] = {"datafiles", "branching", "loops", "arrays",
                              "functions", "pointers",  "intro"};

// The Enter key in a session's list of typed lines (U+23CE in UTF-8).
const std::string enterMark = "\xE2\x8F\x8E";

struct Session {
    std::string guide;   // topic/README.md
    int line = 0;        // where the block starts
    std::string program; // what runs
    std::string after;   // a program that runs first in the same folder
    std::vector<std::string> typed;
    std::string screen; // the block as the terminal shows it, UTF-8
};

void PrintTo(const Session &session, std::ostream *out)
{
    *out << session.guide << ":" << session.line << " " << session.program;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        result.push_back(line);
    }
    return result;
}

// Fenced blocks whose info string is "session NAME [after:OTHER] TYPED...".
std::vector<Session> sessionsOf(const std::string &topic)
{
    std::vector<Session> found;
    std::string guide = topic + "/README.md";
    std::vector<std::string> text = lines(readFile(std::string(COURSE_SOURCE_DIR) + "/" + guide));
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i].rfind("```session ", 0) != 0) {
            continue;
        }
        Session session;
        session.guide = guide;
        session.line = static_cast<int>(i + 1);
        std::string info = text[i].substr(11);
        size_t space = info.find(' ');
        session.program = info.substr(0, space);
        std::string rest = space == std::string::npos ? "" : info.substr(space + 1);
        if (rest.rfind("after:", 0) == 0) {
            space = rest.find(' ');
            session.after =
                rest.substr(6, space == std::string::npos ? std::string::npos : space - 6);
            rest = space == std::string::npos ? "" : rest.substr(space + 1);
        }
        size_t mark;
        while ((mark = rest.find(enterMark)) != std::string::npos) {
            session.typed.push_back(rest.substr(0, mark));
            rest = rest.substr(mark + enterMark.size());
        }
        if (!rest.empty()) {
            session.typed.push_back("\x01unterminated typed line: " + rest);
        }
        for (i++; i < text.size() && text[i] != "```"; i++) {
            session.screen += text[i] + "\n";
        }
        found.push_back(session);
    }
    return found;
}

std::vector<Session> allSessions()
{
    std::vector<Session> all;
    for (const char *topic : topics) {
        for (const Session &session : sessionsOf(topic)) {
            all.push_back(session);
        }
    }
    return all;
}

std::string toGbk(const std::string &utf8)
{
    iconv_t converter = iconv_open("GBK", "UTF-8");
    std::string in = utf8;
    std::string out(in.size() * 2 + 16, '\0');
    char *inPointer = in.data();
    char *outPointer = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    size_t done = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (done == static_cast<size_t>(-1)) {
        return "\x01not convertible to GBK: " + utf8;
    }
    out.resize(out.size() - outLeft);
    return out;
}

// The screen without what the user typed: for each typed line in order, the
// first place at or after the last one where it ends a line.
std::string outputOf(const Session &session, std::string &problem)
{
    std::string screen = session.screen;
    size_t at = 0;
    for (const std::string &typed : session.typed) {
        size_t found = screen.find(typed + "\n", at);
        if (found == std::string::npos) {
            problem = "the typed line \"" + typed + "\" is not on the screen";
            return "";
        }
        screen.erase(found, typed.size() + 1);
        at = found;
    }
    return screen;
}

// Programs whose numbers change from run to run are compared by shape: every
// run of digits (and of the hex digits of an address) counts as one '#'.
std::string shape(const std::string &text)
{
    std::string result;
    for (size_t i = 0; i < text.size();) {
        if (isxdigit(static_cast<unsigned char>(text[i])) || text[i] == 'x') {
            size_t end = i;
            while (end < text.size() &&
                   (isxdigit(static_cast<unsigned char>(text[end])) || text[end] == 'x')) {
                end++;
            }
            bool number = false;
            for (size_t k = i; k < end; k++) {
                number = number || isdigit(static_cast<unsigned char>(text[k]));
            }
            result += number ? std::string("#") : text.substr(i, end - i);
            i = end;
        } else {
            result += text[i++];
        }
    }
    return result;
}

bool changesFromRunToRun(const std::string &program)
{
    return program == "class_scan" || program == "address_demo";
}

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

// The section "## NAME" of a topic guide, up to the next section, or "".
std::string guideSection(const std::string &program)
{
    for (const char *topic : topics) {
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
std::vector<std::string> fixedMessages(const harness::Case &row)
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
        for (const harness::Case &row : *cases::casesFor(program)) {
            if (row.tier != harness::Tier::basic || row.judge != nullptr) {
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
