#include "harness/harness.h"

namespace {

using harness::Case;
using harness::directory;
using harness::symlinkTo;

const std::string table = "学生信息：\n"
                          "学号\t姓名\t成绩\n"
                          "101\t张三\t90.5\n"
                          "102\t李四\t85.0\n"
                          "103\t王五\t92.5\n";

// Three lines, each ended by CR LF on disk: 45 bytes.
const std::string textRoster = "101 张三 90.5\r\n102 李四 85.0\r\n103 王五 92.5\r\n";

const Case cases[] = {
    {.name = "writes_lines_and_reads_fields_back",
     .output = table,
     .after = {{"students.txt", textRoster}},
     .description = "写入三行名单，再按字段读出"},
    {.name = "replaces_other_content",
     .before = {{"students.txt", "999 某某 1.0\r\nnot a record\n"}},
     .output = table,
     .after = {{"students.txt", textRoster}},
     .description = "已有别的 students.txt：换成示例名单"},
    {.name = "directory_in_the_way",
     .before = {{"students.txt", directory()}},
     .output = "无法打开文件！\n",
     .status = 1,
     .after = {{"students.txt", directory()}},
     .tier = harness::Tier::robust,
     .description = "students.txt 是文件夹：无法打开文件"},
    {.name = "full_disk_is_reported_not_read_back",
     .before = {{"students.txt", symlinkTo("/dev/full")}},
     .output = "写入文件失败！\n",
     .status = 1,
     .after = {{"students.txt", symlinkTo("/dev/full")}},
     .tier = harness::Tier::robust,
     .description = "磁盘已满：写入文件失败，不再读回"},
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
