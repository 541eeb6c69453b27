// The self-check's judgement of runs it did not make: each row is a case, a
// made-up result and the cause the student must be told.
#include "class_mode.h"
#include "grades.h"
#include "classify.h"
#include "compile.h"
#include "console.h"
#include "platform.h"
#include "report.h"
#include "text.h"

#include "cases/cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string>

namespace {

using cases::Case;
using runner::Result;
using selfcheck::Host;

// UTF-8 bytes in a file whose literals are GBK: a u8 literal is left alone.
std::string utf8(const char8_t *text)
{
    return reinterpret_cast<const char *>(text);
}

const std::string prompt = "请输入一个整数：";

struct Row {
    std::string name{};
    Case row{};
    Result result{};
    bool windows = false;
    std::string cause{}; // "" when the case passes
    std::vector<std::string> notes{};
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

std::string shapeIsX(const std::string &output, const std::string &newline)
{
    return output == "X" + newline ? "" : "不是X";
}

const Row rows[] = {
    {.name = "same_output_passes",
     .row = {.input = "5\n", .output = prompt + "5是正数\n"},
     .result = {.output = prompt + "5是正数\n", .status = 0}},
    {.name = "missing_trailing_space",
     .row = {.output = "原数组：1 2 3 \n"},
     .result = {.output = "原数组：1 2 3\n", .status = 0},
     .cause = "trailing-space"},
    {.name = "extra_trailing_space",
     .row = {.output = "平均值：30.00\n"},
     .result = {.output = "平均值：30.00 \n", .status = 0},
     .cause = "trailing-space"},
    {.name = "cr_lf_where_lf_belongs",
     .row = {.output = "a\nb\n"},
     .result = {.output = "a\r\nb\r\n", .status = 0},
     .cause = "line-ending"},
    {.name = "lf_where_the_windows_console_gets_cr_lf",
     .row = {.output = "a\nb\n"},
     .result = {.output = "a\nb\n", .status = 0},
     .windows = true,
     .cause = "line-ending"},
    {.name = "a_written_cr_doubled_by_windows_text_mode",
     .row = {.output = "a\n"},
     .result = {.output = "a\r\r\n", .status = 0},
     .windows = true,
     .cause = "line-ending"},
    {.name = "windows_console_newline_passes",
     .row = {.output = "a\nb\n"},
     .result = {.output = "a\r\nb\r\n", .status = 0},
     .windows = true},
    {.name = "missing_final_newline",
     .row = {.input = "5\n", .output = prompt + "5是正数\n"},
     .result = {.output = prompt + "5是正数", .status = 0},
     .cause = "final-newline"},
    {.name = "extra_final_newline",
     .row = {.output = "你好\n"},
     .result = {.output = "你好\n\n", .status = 0},
     .cause = "final-newline"},
    {.name = "prompt_printed_with_puts",
     .row = {.input = "5\n", .output = prompt + "5是正数\n"},
     .result = {.output = prompt + "\n5是正数\n", .status = 0},
     .cause = "prompt-newline"},
    {.name = "two_prompts_with_newlines_on_windows",
     .row = {.input = "100\n金卡\n", .output = "请输入消费金额（元）：请输入会员等级：金额100\n"},
     .result = {.output = "请输入消费金额（元）：\r\n请输入会员等级：\r\n金额100\r\n", .status = 0},
     .windows = true,
     .cause = "prompt-newline"},
    // Without input there is no prompt, so a newline after a colon is just
    // a different output.
    {.name = "newline_after_a_heading_is_output",
     .row = {.output = "原数组：1 2\n"},
     .result = {.output = "原数组：\n1 2\n", .status = 0},
     .cause = "output"},
    {.name = "built_without_the_gbk_charset",
     .row = {.input = "5\n", .output = prompt + "5是正数\n"},
     .result = {.output = utf8(u8"请输入一个整数：5是正数\n"), .status = 0},
     .cause = "encoding-utf8"},
    // The encoding is the first thing to fix, even with another fault.
    {.name = "utf8_output_with_a_second_fault",
     .row = {.input = "5\n", .output = prompt + "5是正数\n"},
     .result = {.output = utf8(u8"请输入一个整数：\n5是正数\n"), .status = 0},
     .cause = "encoding-utf8"},
    {.name = "half_width_colon",
     .row = {.input = "95\n", .output = "请输入成绩（0-100）：等级：A\n"},
     .result = {.output = "请输入成绩（0-100）：等级:A\n", .status = 0},
     .cause = "punctuation-width"},
    {.name = "full_width_digits_and_bracket",
     .row = {.output = "第1行(和)\n"},
     .result = {.output = "第１行（和）\n", .status = 0},
     .cause = "punctuation-width"},
    {.name = "right_output_wrong_status",
     .row = {.output = "文件内容：AB\n"},
     .result = {.output = "文件内容：AB\n", .status = 1},
     .cause = "exit-status"},
    {.name = "wrong_output_and_status_names_the_output",
     .row = {.output = "等级：A\n"},
     .result = {.output = "等级：B\n", .status = 1},
     .cause = "output"},
    {.name = "segmentation_fault",
     .row = {.output = "ok\n"},
     .result = {.output = "", .status = 139, .signal = 11},
     .cause = "crash"},
    {.name = "windows_division_by_zero",
     .row = {.output = "ok\n"},
     .result = {.output = "", .status = static_cast<int>(0xC0000094u)},
     .windows = true,
     .cause = "crash"},
    {.name = "windows_access_violation",
     .row = {.output = "ok\n"},
     .result = {.output = "ok\r\n", .status = static_cast<int>(0xC0000005u)},
     .windows = true,
     .cause = "crash"},
    // On Linux 139 is only an exit status when no signal ended the program.
    {.name = "status_139_from_return_is_a_status",
     .row = {.output = "ok\n"},
     .result = {.output = "ok\n", .status = 139},
     .cause = "exit-status"},
    {.name = "timeout_after_reading_all_input",
     .row = {.input = "5\n", .output = prompt + "5是正数\n"},
     .result = {.output = prompt, .timedOut = true, .inputRead = 2},
     .cause = "timeout-waiting-input"},
    {.name = "timeout_with_input_left",
     .row = {.input = "5\n", .output = prompt + "5是正数\n"},
     .result = {.output = "", .timedOut = true, .inputRead = 0},
     .cause = "timeout-running"},
    {.name = "timeout_without_input",
     .row = {.output = "153 370 371 407 \n"},
     .result = {.output = "", .timedOut = true},
     .cause = "timeout-running"},
    {.name = "endless_output",
     .row = {.input = "5\n", .output = "*\n"},
     .result = {.output = std::string(1000, '*'), .outputLimited = true, .inputRead = 2},
     .cause = "output-limit"},
    {.name = "file_not_written",
     .row = {.output = "ok\n", .after = {{"test1.txt", "ABC"}}},
     .result = {.output = "ok\n", .status = 0},
     .cause = "files"},
    {.name = "stray_file_left",
     .row = {.output = "ok\n"},
     .result = {.output = "ok\n", .status = 0, .files = {{"out.txt", ""}}},
     .cause = "files"},
    {.name = "file_with_other_bytes",
     .row = {.output = "ok\n", .after = {{"test1.txt", "ABC"}}},
     .result = {.output = "ok\n", .status = 0, .files = {{"test1.txt", "ABD"}}},
     .cause = "files"},
    {.name = "linux_text_file_with_lf_passes_with_a_note",
     .row = {.output = "ok\n", .after = {{"test2.txt", "a\r\nb\r\n"}}},
     .result = {.output = "ok\n", .status = 0, .files = {{"test2.txt", "a\nb\n"}}},
     .notes = {"line-ending"}},
    {.name = "windows_text_file_with_lf_is_files",
     .row = {.output = "ok\n", .after = {{"test2.txt", "a\r\nb\r\n"}}},
     .result = {.output = "ok\r\n", .status = 0, .files = {{"test2.txt", "a\nb\n"}}},
     .windows = true,
     .cause = "files"},
    {.name = "binary_file_with_lf_is_files_on_linux",
     .row = {.output = "ok\n", .after = {{"students.dat", "a\r\n"}}},
     .result = {.output = "ok\n", .status = 0, .files = {{"students.dat", "a\n"}}},
     .cause = "files"},
    {.name = "other_output",
     .row = {.output = "第2名\n"},
     .result = {.output = "第3名\n", .status = 0},
     .cause = "output"},
    {.name = "shape_that_fits",
     .row = {.output = "X\n", .judge = shapeIsX},
     .result = {.output = "X\r\n", .status = 0},
     .windows = true},
    {.name = "shape_that_does_not_fit",
     .row = {.output = "X\n", .judge = shapeIsX},
     .result = {.output = "Y\n", .status = 0},
     .cause = "output"},
    {.name = "shape_right_status_wrong",
     .row = {.output = "X\n", .judge = shapeIsX},
     .result = {.output = "X\n", .status = 3},
     .cause = "exit-status"},
};

class Classify : public ::testing::TestWithParam<Row> {};

TEST_P(Classify, NamesTheCause)
{
    const Row &row = GetParam();
    Host host;
    host.windows = row.windows;
    selfcheck::Verdict verdict = selfcheck::classify(row.row, row.result, host);
    EXPECT_EQ(verdict.passed, row.cause.empty());
    EXPECT_EQ(verdict.cause, row.cause);
    EXPECT_EQ(verdict.notes, row.notes);
}

std::string rowName(const ::testing::TestParamInfo<Row> &param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Classify, ::testing::ValuesIn(rows), rowName);

// How a run ended comes first: a limit, then a crash, which only a run that
// started can have; a run that never started is judged by what it left (no
// output, an exit status of -1). Limits: 256 MB of address space and 16
// processes.
TEST(Judge, TellsACrashFromALimit)
{
    sandbox::Limits limits;
    limits.addressSpace = 256LL << 20;
    limits.processes = 16;
    const long long half = 128LL << 20;
    struct JudgeRow {
        std::string name;
        sandbox::Outcome facts;
        int status; // what the runner gives as its exit status
        bool windows;
        std::string cause;
    };
    const JudgeRow judged[] = {
        {"segfault_far_below_limit",
         {.started = true, .signal = SIGSEGV, .peakMemory = half - 4096},
         128 + SIGSEGV,
         false,
         "crash"},
        {"segfault_at_half_limit",
         {.started = true, .signal = SIGSEGV, .peakMemory = half},
         128 + SIGSEGV,
         false,
         "memory-limit"},
        {"windows_access_violation",
         {.started = true, .exception = 0xC0000005},
         static_cast<int>(0xC0000005),
         true,
         "crash"},
        {"windows_job_memory_limit",
         {.started = true, .exception = 0xC0000005, .allocationFailed = true},
         static_cast<int>(0xC0000005),
         true,
         "memory-limit"},
        {"never_started", {.signal = SIGSEGV}, -1, false, "exit-status"},
        {"ended_well", {.started = true, .exitStatus = 0}, 0, false, ""},
    };
    for (const JudgeRow &row : judged) {
        Host host;
        host.windows = row.windows;
        Result result = {.output = "", .status = row.status};
        selfcheck::Verdict verdict = selfcheck::judge(Case{}, result, row.facts, limits, host);
        EXPECT_EQ(verdict.cause, row.cause) << row.name;
    }
}

TEST(Classify, FileProblemGivesNameLengthsAndFirstDifferingByte)
{
    Case row = {.output = "ok\n", .after = {{"test2.txt", "ab\r\ncd\r\n"}}};
    Result result = {.output = "ok\r\n", .status = 0, .files = {{"test2.txt", "ab\ncd\n"}}};
    Host windows;
    windows.windows = true;
    selfcheck::Verdict verdict = selfcheck::classify(row, result, windows);
    ASSERT_EQ(verdict.files.size(), 1u);
    EXPECT_EQ(verdict.files[0].name, "test2.txt");
    EXPECT_EQ(verdict.files[0].offset, 2u);
    EXPECT_EQ(verdict.files[0].expected.size(), 8u);
    EXPECT_EQ(verdict.files[0].actual.size(), 6u);
}

TEST(Tier, WindowsTextReadRowsAreRobustOnLinuxOnly)
{
    Case row = {.windowsTextRead = true};
    Host linux, windows;
    windows.windows = true;
    EXPECT_EQ(selfcheck::tierOn(row, linux), cases::Tier::robust);
    EXPECT_EQ(selfcheck::tierOn(row, windows), cases::Tier::basic);
    Case robust = {.tier = cases::Tier::robust};
    EXPECT_EQ(selfcheck::tierOn(robust, windows), cases::Tier::robust);
}

// Columns count characters: a GBK character is one, however many bytes.
TEST(FirstDifference, LineAndColumnInCharacters)
{
    struct Place {
        std::string expected, actual;
        size_t offset, line, column;
    };
    const Place places[] = {
        {"abc", "abd", 2, 1, 3},
        {"第1行\n张三李四\n", "第1行\n张三王五\n", 10, 2, 3},
        // 李 (C0 EE) and 理 (C0 ED) share their first byte: the difference
        // is the character, not its second byte.
        {"张李", "张理", 2, 1, 2},
        {"ab", "ab\n", 2, 1, 3},
        {"", "x", 0, 1, 1},
    };
    for (const Place &place : places) {
        size_t at = selfcheck::firstDifference(place.expected, place.actual);
        EXPECT_EQ(at, place.offset) << place.expected;
        size_t line, column;
        selfcheck::lineAndColumn(place.expected, at, &line, &column);
        EXPECT_EQ(line, place.line) << place.expected;
        EXPECT_EQ(column, place.column) << place.expected;
    }
}

TEST(Visible, ShowsWhatTheEyeCannotTell)
{
    const std::pair<std::string, std::string> shown[] = {
        {"1 2 \n", "1 2\xA1\xA4\\n\n"}, // a trailing space is a middle dot
        {"a \tb\r\n", "a \\tb\\r\\n\n"},
        {"张三", "张三"},
        {std::string("\x80z\x01"), "\\x80z\\x01"},
        {std::string("\xC7"), "\\xC7"}, // a lead byte at the end
    };
    for (const auto &[gbk, expected] : shown) {
        EXPECT_EQ(selfcheck::visibleGbk(gbk), expected) << gbk;
    }
    EXPECT_EQ(selfcheck::visibleUtf8(utf8(u8"你好 \n")), "你好\xA1\xA4\\n\n");
}

TEST(Encoding, SourceCharsetIsTold)
{
    EXPECT_EQ(selfcheck::detectEncoding("int main() {}\n"), selfcheck::SourceEncoding::Utf8);
    EXPECT_EQ(selfcheck::detectEncoding(utf8(u8"// 你好\nint main() {}\n")),
              selfcheck::SourceEncoding::Utf8);
    EXPECT_EQ(selfcheck::detectEncoding("// 你好\nint main() {}\n"), // GBK bytes
              selfcheck::SourceEncoding::Gbk);
}

TEST(Hints, BeginnerHabitsAreFound)
{
    selfcheck::SourceHints hints =
        selfcheck::findHints("void\tmain ()\n{\n    getch();\n    system( \"pause\" );\n}\n");
    EXPECT_TRUE(hints.voidMain);
    EXPECT_TRUE(hints.getch);
    EXPECT_TRUE(hints.pause);
    hints = selfcheck::findHints("int main(void)\n{\n    getchar();\n    mygetch();\n}\n");
    EXPECT_FALSE(hints.voidMain);
    EXPECT_FALSE(hints.getch);
    EXPECT_FALSE(hints.pause);
}

// Each habit that behaves differently on the students' Windows gets a
// warning with the line it is first on; the same words in a comment or a
// string, or in a longer name, get none.
struct WarningRow {
    const char *source;
    const char *found; // "code@line ...", in the order of their lines
};

const WarningRow warningRows[] = {
    {"void\tmain ()\n{\n    getch();\n    system( \"pause\" );\n}\n",
     "void-main@1 getch@3 system-pause@4"},
    {"int main(void)\n{\n    getchar();\n    mygetch();\n    fgets(s, 9, stdin);\n}\n", ""},
    {"// system(\"pause\");\n/* void main()\n getch(); */\nint main() { puts(\"fflush(stdin)\"); "
     "}\n",
     ""},
    {"int main()\n{\n    scanf(\"%d\", &n);\n    fflush ( stdin );\n}\n", "fflush-stdin@4"},
    {"#include <conio.h>\nvoid main()\n{\n    fflush(stdin);\n    getch();\n}\n",
     "getch@1 void-main@2 fflush-stdin@4"},
    {"FILE *fp = fopen(\"out.txt\", \"wb\");\n", "text-file-binary@1"},
    {"FILE *a = fopen(\"students.dat\", \"wb\");\nFILE *b = fopen(\"in.txt\", \"rb\");\n"
     "FILE *c = fopen(\"out.txt\", \"w\");\n",
     ""},
    {"\nfp = fopen(\"LOG.TXT\", \"a+b\");\n", "text-file-binary@2"},
    {"scanf_s(\"%d\", &n);\n", "scanf-s@1"},
    {"system(\"PAUSE\");\nsystem(\"pause>nul\");\n", "system-pause@1"},
    {"system(\"cls\");\nsystem(\"pauses\");\n", ""},
    {"char s[20];\ngets(s);\n", "gets@2"},
    {"#include <conio.h>\nint main() { return 0; }\n", "getch@1"},
    {"int main()\n{\n    printf(\"5\xC2\xB5s\\n\");\n}\n", "not-in-gbk@3"},
    {"const char *price = \"\xE2\x82\xAC"
     "5\";\n",
     "not-in-gbk@1"},
    {"// 5\xC2\xB5s\nint main() { puts(\"\xE4\xB8\xAD\xE6\x96\x87\"); }\n", ""},
    // A GBK source: 0x81 0x5C is one character, whose trail byte is no
    // backslash, so the literal ends at its quote.
    {"puts(\"\x81\x5C\");\nsystem(\"pause\");\n", "system-pause@2"},
    // 0x80 as a trail byte is part of a character; alone it is the euro sign.
    {"puts(\"\x81\x80\");\n", ""},
    {"\nputs(\"\xC4\xE3\x80\");\n", "not-in-gbk@2"},
};

std::string foundCodes(const selfcheck::SourceHints &hints)
{
    std::string found;
    for (const selfcheck::SourceWarning &warning : hints.warnings) {
        found += (found.empty() ? "" : " ") + warning.code + "@" + std::to_string(warning.line);
    }
    return found;
}

TEST(Hints, WindowsHabitsAreWarnedOfWithTheirLine)
{
    for (const WarningRow &row : warningRows) {
        selfcheck::SourceHints hints = selfcheck::findHints(row.source);
        EXPECT_EQ(foundCodes(hints), row.found) << row.source;
        for (const selfcheck::SourceWarning &warning : hints.warnings) {
            EXPECT_FALSE(warning.message.empty());
            EXPECT_EQ(warning.message.find('\n'), std::string::npos);
        }
    }
    // The character GBK lacks is named, as the one GB18030 stores otherwise.
    EXPECT_NE(selfcheck::findHints("puts(\"5\xC2\xB5s\");").warnings[0].message.find("U+00B5"),
              std::string::npos);
    EXPECT_NE(selfcheck::findHints("puts(\"\xE2\x82\xAC\");").warnings[0].message.find("U+20AC"),
              std::string::npos);
    EXPECT_EQ(selfcheck::warningLine({"gets", 7, "x"}), "注意（第 7 行）：x");
}

// The search is linear in the source's size: a megabyte of white space, of
// brackets, an open comment or an open literal takes well under a second.
// The search is linear in the source's size (a quadratic one took 85 s for
// 256 KB of spaces): a megabyte of white space between the words of a
// habit, of brackets, of an open comment or literal, or of Chinese text in
// a literal that ends with a character GBK lacks takes well under a second
// of processor time.
TEST(Hints, SearchIsLinearInTheSourceSize)
{
    const size_t size = 1 << 20;
    std::string spaces = "int" + std::string(size / 2, ' ') + "\nvoid" +
                         std::string(size / 4, ' ') + "main" + std::string(size / 4, '\n') + "(";
    std::string chinese;
    for (size_t i = 0; i < size / 3; i++) {
        chinese += "\xE4\xB8\xAD"; // 中
    }
    for (const std::string &source : {spaces, std::string(size, '('), "/*" + std::string(size, ' '),
                                      "puts(\"" + std::string(size, ' '), std::string(size, '\\'),
                                      "puts(\"" + chinese + "\xC2\xB5\");"}) {
        clock_t start = clock();
        selfcheck::SourceHints hints = selfcheck::findHints(source);
        double seconds = static_cast<double>(clock() - start) / CLOCKS_PER_SEC;
        EXPECT_LT(seconds, 1.0) << source.substr(0, 10);
        EXPECT_EQ(hints.voidMain, source == spaces);
        EXPECT_EQ(hints.warnings.size(), source == spaces || source[6] == '\xE4' ? 1u : 0u);
    }
}

TEST(Compile, CommandIsTheCourseOne)
{
    std::vector<std::string> command = selfcheck::compileCommand(
        "/home/s/a.cpp", "/tmp/w/a", "/course", selfcheck::SourceEncoding::Gbk, false);
    std::vector<std::string> expected = {"g++",
                                         "-std=c++20",
                                         "-finput-charset=GBK",
                                         "-fexec-charset=GB18030",
                                         "-I/course",
                                         "/home/s/a.cpp",
                                         "-o",
                                         "/tmp/w/a"};
    EXPECT_EQ(command, expected);
    command =
        selfcheck::compileCommand("a.c", "a", "/course", selfcheck::SourceEncoding::Utf8, false);
    EXPECT_EQ(command[0], "gcc");
    EXPECT_EQ(command[2], "-finput-charset=UTF-8");
    EXPECT_EQ(selfcheck::commandLine({"g++", "/home/s/我的 作业/a.cpp"}),
              "g++ \"/home/s/我的 作业/a.cpp\"");
}

// The typed line goes after the prompt it answers, or after the newline
// that a wrong program printed there.
TEST(Session, TypedInputFollowsItsPrompt)
{
    EXPECT_EQ(selfcheck::session(prompt + "5是正数\n", "5\n", false),
              "        " + prompt + "5\n        5是正数\n");
    EXPECT_EQ(
        selfcheck::session("请输入消费金额（元）：请输入会员等级：应付100\n", "100\n金卡\n", false),
        "        请输入消费金额（元）：100\n        请输入会员等级：金卡\n        应付100\n");
    EXPECT_EQ(selfcheck::session(prompt + "\n5是正数\n", "5\n", false),
              "        " + prompt + "\n        5\n        5是正数\n");
    // Output with a colon but no input is shown as it is.
    EXPECT_EQ(selfcheck::session("文件内容：AB\n", "", false), "        文件内容：AB\n");
    // A heading that ends in a colon, before a line that prompts itself, is
    // no prompt; nor is a colon followed by a menu of numbered choices.
    EXPECT_EQ(selfcheck::session("请输入2名学生的成绩：\n第1名学生成绩：第2名学生成绩：\n统计\n",
                                 "55\n60\n", false),
              "        请输入2名学生的成绩：\n        第1名学生成绩：55\n"
              "        第2名学生成绩：\n        60\n        统计\n");
    // The newline of a heading of the results comes after the last answer.
    EXPECT_EQ(selfcheck::session("第1名学生成绩：\n分数段统计：\n0-59分：1人\n", "55\n", false),
              "        第1名学生成绩：55\n        \n        分数段统计：\n        0-59分：1人\n");
    EXPECT_EQ(selfcheck::session("请输入两个整数：请选择运算：0-加 1-减 2-乘 3-除：结果：3\n",
                                 "7 2\n3\n", false),
              "        请输入两个整数：7 2\n        请选择运算：0-加 1-减 2-乘 3-除：3\n"
              "        结果：3\n");
}

// Natively the run says where each line was typed: the line goes exactly
// there, whatever the output looks like, and a line never read is not shown.
TEST(Session, TypedInputGoesWhereTheRunTookIt)
{
    std::vector<long long> places = {0, 7};
    EXPECT_EQ(selfcheck::session("Heading:Next:Done\n", "1\n2\n3\n", false, &places),
              "        1\n        Heading2\n        :Next:Done\n");
}

TEST(Report, ExitStatusFollowsTheBasicCasesOnly)
{
    Case basic = {.name = "a"};
    Case robust = {.name = "b", .tier = cases::Tier::robust};
    selfcheck::Report report;
    selfcheck::CaseRun passed{.row = &basic, .tier = cases::Tier::basic};
    passed.verdict.passed = true;
    selfcheck::CaseRun failedRobust{.row = &robust, .tier = cases::Tier::robust};
    failedRobust.verdict.cause = "output";
    report.runs = {passed, failedRobust};
    EXPECT_EQ(report.exitStatus(), 0);
    selfcheck::CaseRun failedBasic{.row = &basic, .tier = cases::Tier::basic};
    failedBasic.verdict.cause = "output";
    report.runs.push_back(failedBasic);
    EXPECT_EQ(report.exitStatus(), 1);
    selfcheck::Report unbuilt;
    unbuilt.built = false;
    EXPECT_EQ(unbuilt.exitStatus(), 1);
}

TEST(Report, JsonCarriesTheResultsAsUtf8)
{
    Case row = {.name = "positive",
                .input = "5\n",
                .output = prompt + "5是正数\n",
                .description = "5：是正数"};
    selfcheck::Report report;
    report.program = "sign_check";
    selfcheck::CaseRun run{.row = &row, .tier = cases::Tier::basic};
    run.result.output = prompt + "5是正数";
    run.result.status = 0;
    run.verdict = selfcheck::classify(row, run.result, report.host);
    report.runs = {run};
    std::string json = selfcheck::jsonReport(report);
    for (const std::string &part : {
             std::string("{\"program\":\"sign_check\",\"verdict\":\"fail\",\"cases\":[{"),
             std::string("\"name\":\"positive\",\"tier\":\"basic\""),
             "\"description\":\"" + utf8(u8"5：是正数") + "\"",
             std::string("\"passed\":false,\"cause\":\"final-newline\""),
             "\"expected\":\"" + utf8(u8"请输入一个整数：5是正数") + "\\n\"",
             std::string("\"actual_hex\":\"C7 EB"),
             std::string("\"notes\":[],\"status\":0,\"seconds\":"),
         }) {
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    }
    selfcheck::Report unbuilt;
    unbuilt.program = "sign_check";
    unbuilt.built = false;
    unbuilt.buildOutput = "a.cpp:1: error: 'x' was not declared\n";
    // The warnings the terminal shows, a build failure's too.
    unbuilt.hints = selfcheck::findHints("#include <cstdio>\nvoid main()\n{\n}\n");
    EXPECT_EQ(selfcheck::jsonReport(unbuilt),
              "{\"program\":\"sign_check\",\"verdict\":\"build-error\",\"build_output\":"
              "\"a.cpp:1: error: 'x' was not declared\\n\",\"build_output_cut\":0,\"cases\":[],"
              "\"causes\":[],\"hints\":[],\"warnings\":[{\"code\":\"void-main\",\"line\":2,"
              "\"message\":\"" +
                  utf8(u8"main 要写成 int main()，并以 return 0; 结束。void main 不是标准 "
                       u8"C/C++，g++ 不接受它。") +
                  "\"}]}\n");
}

// The judge takes the runner's word on whether a stopped run was waiting
// for input; only when the runner cannot tell does the input read decide.
TEST(Judge, TimeoutCauseFollowsWhatTheRunnerSaw)
{
    struct Stopped {
        const char *name;
        bool known, waiting;
        long long read; // of the case's 2 bytes
        const char *cause;
    };
    const Stopped stops[] = {
        {"blocked_on_read", true, true, 2, "timeout-waiting-input"},
        {"blocked_before_the_end", true, true, 0, "timeout-waiting-input"},
        {"loops_after_reading_all", true, false, 2, "timeout-running"},
        {"unknown_all_read", false, false, 2, "timeout-waiting-input"},
        {"unknown_input_left", false, false, 0, "timeout-running"},
    };
    Case row = {.input = "5\n", .output = prompt + "5是正数\n"};
    Result result = {.output = prompt, .timedOut = true};
    for (const Stopped &stopped : stops) {
        sandbox::Outcome facts;
        facts.started = true;
        facts.timedOut = true;
        facts.waitingKnown = stopped.known;
        facts.waitingForInput = stopped.waiting;
        facts.inputOffset = stopped.read;
        selfcheck::Verdict verdict =
            selfcheck::judge(row, result, facts, sandbox::Limits{}, Host{});
        EXPECT_EQ(verdict.cause, stopped.cause) << stopped.name;
    }
}

// --- the report as a student meets it --------------------------------------

// A report of made-up runs: the rows live as long as the report.
struct MadeReport {
    std::deque<Case> rows;
    selfcheck::Report report;

    void add(Case row, Result result, cases::Tier tier = cases::Tier::basic)
    {
        rows.push_back(row);
        selfcheck::CaseRun run{.row = &rows.back(), .tier = tier, .result = result};
        run.verdict = selfcheck::classify(rows.back(), result, report.host);
        report.runs.push_back(run);
    }

    // What the terminal shows after the build: the case lines, the
    // failures by cause, the summary; GBK.
    std::string terminal() const
    {
        std::string text;
        selfcheck::Console console(&text, false);
        for (const selfcheck::CaseRun &run : report.runs) {
            selfcheck::printCase(console, report, run);
        }
        selfcheck::printFailures(console, report);
        selfcheck::printSummary(console, report);
        return text;
    }
};

size_t occurrences(const std::string &text, const std::string &part)
{
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        found++;
    }
    return found;
}

size_t lineCount(const std::string &text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A letter_grade that asks again at every bad input, as a runaway prints
// it: the prompt and the complaint, again and again without a newline,
// up to the output cap; and one that asks again on a new line each time.
const std::string reask = "请输入成绩（0-100）：成绩输入错误！";

std::string runawayLine()
{
    std::string output;
    while (output.size() < (1u << 20)) {
        output += reask;
    }
    return output;
}

TEST(ReportLength, RunawayOutputIsCutByLinesAndBytes)
{
    MadeReport made;
    made.report.program = "letter_grade";
    std::string oneLine = runawayLine();
    std::string manyLines;
    while (manyLines.size() < (1u << 20)) {
        manyLines += reask + "\n";
    }
    for (int i = 0; i < 20; i++) {
        Case row = {.name = "bad" + std::to_string(i),
                    .input = std::to_string(-i - 1) + "\n",
                    .output = reask + "\n",
                    .description = std::to_string(-i - 1) + "分：成绩输入错误"};
        made.add(row, {.output = i % 2 == 0 ? oneLine : manyLines,
                       .timedOut = true,
                       .outputLimited = true,
                       .inputRead = 3});
    }
    std::string text = made.terminal();
    EXPECT_LE(lineCount(text), 150u) << text.substr(0, 4000);
    EXPECT_LE(text.size(), 24u * 1024) << text.substr(0, 4000);
    // The first case of the cause is shown, by its first and last part:
    // its 1 MB line counts as one line, cut by bytes.
    size_t cut = oneLine.size() - 160 - 60;
    EXPECT_NE(text.find("这一行省略了 "), std::string::npos);
    EXPECT_NE(text.find(reask.substr(0, 20)), std::string::npos);
    EXPECT_LT(cut, oneLine.size());
    EXPECT_NE(text.find("【输出太多（output-limit）】20 个基本用例"), std::string::npos) << text;
    EXPECT_NE(text.find("原因：输出太多（output-limit） 20 个用例"), std::string::npos) << text;

    // The JSON keeps more, but it is capped as well.
    std::string json = selfcheck::jsonReport(made.report);
    EXPECT_LE(json.size(), 20u * 64 * 1024);
    EXPECT_NE(json.find("\"actual_size\":" + std::to_string(oneLine.size())), std::string::npos);
}

TEST(ReportLength, ExcerptKeepsFirstAndLastLinesWithWhatWasLeftOut)
{
    std::string text;
    for (int i = 1; i <= 1000; i++) {
        text += "line " + std::to_string(i) + "\n";
    }
    selfcheck::Excerpt excerpt{.headLines = 3, .tailLines = 2, .lineHead = 20, .lineTail = 10};
    auto same = [](const std::string &piece) { return piece; };
    std::vector<std::string> lines = selfcheck::excerptLines(text, false, excerpt, same);
    // 1000 lines: 3 + 2 shown; lines 4 to 998 (995 lines of 9 bytes but
    // "line 4".."line 9" with 7, "line 10".."line 99" with 8, 100 to 998 with 9).
    size_t leftBytes = 6 * 7 + 90 * 8 + 899 * 9;
    std::vector<std::string> expected = {
        "line 1\n",   "line 2\n",
        "line 3\n",   "……（省略了 995 行，" + std::to_string(leftBytes) + " 字节）……",
        "line 999\n", "line 1000\n"};
    EXPECT_EQ(lines, expected);
    // One long line without a newline is one line, cut in its middle.
    std::string longLine(1000, 'x');
    lines = selfcheck::excerptLines(longLine, false, excerpt, same);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              std::string(20, 'x') + "……（这一行省略了 970 字节）……" + std::string(10, 'x'));
    // A cut never splits a GBK character: 张 is two bytes.
    std::string chinese;
    for (int i = 0; i < 200; i++) {
        chinese += "a张";
    }
    lines = selfcheck::excerptLines(chinese, false, excerpt, same);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 21),
              "a张a张a张a张a张a张a张"); // 21 bytes: the 20th byte ends no character
    size_t left = 0;
    std::string kept = selfcheck::cutBytes(chinese, false, 20, 10, &left);
    EXPECT_EQ(kept.size() + left, chinese.size());
    EXPECT_EQ(kept.substr(0, 21), "a张a张a张a张a张a张a张");
}

// A prompt printed with puts fails every basic case of sign_check the same
// way: the cause is explained once, with the cases it applies to, and the
// closing line names it.
TEST(ReportLength, EachCauseIsExplainedOnceWithItsCases)
{
    MadeReport made;
    made.report.program = "sign_check";
    for (int n = 1; n <= 12; n++) {
        std::string number = std::to_string(n);
        made.add({.name = "n" + number,
                  .input = number + "\n",
                  .output = prompt + number + "是正数\n",
                  .description = number + "：是正数"},
                 {.output = prompt + "\n" + number + "是正数\n", .status = 0});
    }
    made.add({.name = "letter", .input = "x\n", .output = prompt + "输入错误！\n"},
             {.output = prompt + "\n0是正数\n", .status = 0}, cases::Tier::robust);
    std::string text = made.terminal();
    EXPECT_EQ(occurrences(text, "提示语后面换了行"), 1u) << text;
    EXPECT_EQ(occurrences(text, "提示语用 printf 输出"), 1u) << text;
    EXPECT_EQ(occurrences(text, "【提示后换行（prompt-newline）】12 个基本用例："), 1u) << text;
    // The cases it applies to, the first eight by name.
    EXPECT_NE(
        text.find("用例：1：是正数；2：是正数；3：是正数；4：是正数；5：是正数；6：是正数；7：是正"
                  "数；8：是正数……等 12 个"),
        std::string::npos)
        << text;
    // One session is shown for the cause, not twelve.
    EXPECT_EQ(occurrences(text, "你的程序的会话"), 2u) << text;
    std::string closing = text.substr(text.rfind("\n", text.size() - 2) + 1);
    EXPECT_EQ(closing,
              "原因：提示后换行（prompt-newline） 12 个用例；输出不同（output） 1 个用例\n");
    EXPECT_LE(lineCount(text), 80u) << text;
}

TEST(Report, JsonCarriesHintsWarningsSessionAndMessage)
{
    MadeReport made;
    made.report.program = "sign_check";
    made.report.hints.pause = true;
    made.report.hints.warnings = {{"fflush-stdin", 4, "fflush(stdin) 在 Windows 上会丢掉输入"}};
    made.add({.name = "positive", .input = "5\n", .output = prompt + "5是正数\n"},
             {.output = prompt + "5是正数\n", .status = 1});
    std::string json = selfcheck::jsonReport(made.report);
    for (const std::string &part : {
             "\"session\":\"" + utf8(u8"请输入一个整数：5\\n5是正数\\n") + "\"",
             std::string("\"cause\":\"exit-status\""),
             "\"message\":\"" + utf8(u8"    原因：输出正确，但退出状态不对：期望 0，实际 1。"),
             std::string("\"actual_size\":"),
             std::string("\"actual_cut\":0"),
             std::string("\"causes\":[\"exit-status\"]"),
             "\"hints\":[{\"code\":\"pause-getch\",\"text\":\"" +
                 utf8(u8"提示：源文件里的 system("),
             "\"warnings\":[{\"code\":\"fflush-stdin\",\"line\":4,\"message\":\"" +
                 utf8(u8"fflush(stdin) 在 Windows 上会丢掉输入") + "\"}]",
         }) {
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    }
    // The terminal shows the same hint.
    EXPECT_NE(made.terminal().find("提示：源文件里的 system(\"pause\")"), std::string::npos);
}

// The class check's page renders a cell's details in memory: a failing
// program's cell shows its failed case, never that all cases passed, and a
// class of runaway programs gives a page of bounded size.
TEST(ClassPage, FailingCellShowsItsFailureAndStaysSmall)
{
    std::string oneLine = runawayLine();
    std::deque<Case> bad;
    bad.push_back({.name = "bad",
                   .input = "-1\n",
                   .output = reask + "\n",
                   .description = "-1分：成绩输入错误"});
    selfcheck::Student student;
    student.name = "张三";
    for (const std::string &program : cases::allPrograms()) {
        selfcheck::Submission submission;
        submission.program = program;
        submission.file = program + ".cpp";
        for (int i = 0; i < 2; i++) {
            selfcheck::CaseRun run{.row = &bad.front(), .tier = cases::Tier::basic};
            run.result = {
                .output = oneLine, .timedOut = true, .outputLimited = true, .inputRead = 3};
            run.verdict = selfcheck::classify(bad.front(), run.result, submission.report.host);
            submission.report.runs.push_back(run);
        }
        student.submissions.push_back(submission);
    }
    selfcheck::Scoring scoring;
    scoring.programs = cases::allPrograms();
    std::string page = selfcheck::classHtml({student}, scoring, {}, "class", "");
    EXPECT_EQ(page.find(utf8(u8"所有用例都通过了")), std::string::npos);
    EXPECT_EQ(occurrences(page, utf8(u8"【输出太多（output-limit）】2 个基本用例")),
              cases::allPrograms().size());
    // 40 students of 34 such programs: at most a few tens of MB.
    EXPECT_LE(page.size() * 40, 40u << 20) << page.size();
    RecordProperty("page_bytes_per_student", static_cast<int>(page.size()));

    // A passing program's cell says so.
    selfcheck::Student passing;
    passing.name = "李四";
    selfcheck::Submission submission;
    submission.program = cases::allPrograms().front();
    selfcheck::CaseRun run{.row = &bad.front(), .tier = cases::Tier::basic};
    run.verdict.passed = true;
    submission.report.runs.push_back(run);
    passing.submissions.push_back(submission);
    EXPECT_NE(
        selfcheck::classHtml({passing}, scoring, {}, "class", "").find(utf8(u8"所有用例都通过了")),
        std::string::npos);
}

// The class check's --out folder is made as mkdir -p makes it, and a
// report that cannot be written whole leaves the last one in place.
TEST(ReportFiles, OutFolderIsMadeAndAFailedWriteLeavesTheOldReport)
{
    std::string work = selfcheck::makeTemporaryFolder();
    ASSERT_FALSE(work.empty());
    std::string out = work + "/a/b/c";
    EXPECT_TRUE(selfcheck::makeFolders(out + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(out));
    std::string page = out + "/class-report.html";
    ASSERT_TRUE(selfcheck::replaceFile(page, "old"));
    ASSERT_TRUE(selfcheck::replaceFile(page, "new page"));
    std::string bytes;
    ASSERT_TRUE(selfcheck::readFile(page, &bytes));
    EXPECT_EQ(bytes, "new page");
    EXPECT_FALSE(std::filesystem::exists(page + ".new"));
    // The new file cannot be made (its name is taken by a folder): the
    // write fails and the report is the last whole one.
    std::filesystem::create_directory(page + ".new");
    EXPECT_FALSE(selfcheck::replaceFile(page, "half"));
    ASSERT_TRUE(selfcheck::readFile(page, &bytes));
    EXPECT_EQ(bytes, "new page");
    // A file where a folder should be: no folder can be made there.
    EXPECT_FALSE(selfcheck::makeFolders(page + "/sub"));
    selfcheck::removeFolder(work);
}

} // namespace
