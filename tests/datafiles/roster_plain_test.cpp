#include "harness/harness.h"

namespace {

using harness::Case;
using harness::directory;

const std::string table = "学生信息：\n"
                          "学号\t姓名\t成绩\n"
                          "101\t张三\t90.5\n"
                          "102\t李四\t85.0\n"
                          "103\t王五\t92.5\n";

// Three lines, each ended by CR LF on disk: 45 bytes.
const std::string textRoster = "101 张三 90.5\r\n102 李四 85.0\r\n103 王五 92.5\r\n";

const Case cases[] = {
    {"writes_lines_and_reads_fields_back", "", {}, table, 0, {{"students.txt", textRoster}}},
    {"replaces_other_content",
     "",
     {{"students.txt", "999 某某 1.0\r\nnot a record\n"}},
     table,
     0,
     {{"students.txt", textRoster}}},
    {"directory_in_the_way",
     "",
     {{"students.txt", directory()}},
     "无法打开文件！\n",
     1,
     {{"students.txt", directory()}}},
};

class RosterPlain : public ::testing::TestWithParam<Case> {};

TEST_P(RosterPlain, Run)
{
    EXPECT_TRUE(harness::checkRun("roster_plain", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, RosterPlain, ::testing::ValuesIn(cases), harness::caseName);

TEST(RosterPlainFile, IsFortyFiveBytes)
{
    EXPECT_EQ(textRoster.size(), 45u);
}

} // namespace
