// The self-check's judgement of runs it did not make: each row is a case, a
// made-up result and the cause the student must be told.
#include "classify.h"
#include "compile.h"
#include "report.h"
#include "text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using harness::Case;
using harness::Result;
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
    EXPECT_EQ(selfcheck::tierOn(row, linux), harness::Tier::robust);
    EXPECT_EQ(selfcheck::tierOn(row, windows), harness::Tier::basic);
    Case robust = {.tier = harness::Tier::robust};
    EXPECT_EQ(selfcheck::tierOn(robust, windows), harness::Tier::robust);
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

TEST(Compile, CommandIsTheCourseOne)
{
    std::vector<std::string> command = selfcheck::compileCommand(
        "/home/s/a.cpp", "/tmp/w/a", "/course", selfcheck::SourceEncoding::Gbk, false);
    std::vector<std::string> expected = {"g++",
                                         "-std=c++20",
                                         "-finput-charset=GBK",
                                         "-fexec-charset=GBK",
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
    Case robust = {.name = "b", .tier = harness::Tier::robust};
    selfcheck::Report report;
    selfcheck::CaseRun passed{.row = &basic, .tier = harness::Tier::basic};
    passed.verdict.passed = true;
    selfcheck::CaseRun failedRobust{.row = &robust, .tier = harness::Tier::robust};
    failedRobust.verdict.cause = "output";
    report.runs = {passed, failedRobust};
    EXPECT_EQ(report.exitStatus(), 0);
    selfcheck::CaseRun failedBasic{.row = &basic, .tier = harness::Tier::basic};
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
    selfcheck::CaseRun run{.row = &row, .tier = harness::Tier::basic};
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
    EXPECT_EQ(selfcheck::jsonReport(unbuilt),
              "{\"program\":\"sign_check\",\"verdict\":\"build-error\",\"build_output\":"
              "\"a.cpp:1: error: 'x' was not declared\\n\",\"cases\":[]}\n");
}

} // namespace
