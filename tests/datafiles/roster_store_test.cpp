#include "roster_bytes.h"

namespace {

using harness::Case;
using harness::directory;

const std::string table = "学生信息（二进制读取）：\n"
                          "学号\t姓名\t成绩\n"
                          "101\t张三\t90.5\n"
                          "102\t李四\t85.0\n"
                          "103\t王五\t92.5\n";

const Case cases[] = {
    {"writes_and_reads_back_the_sample_roster",
     "",
     {},
     table,
     0,
     {{"students.dat", sampleRoster()}}},
    {"replaces_a_longer_file",
     "",
     {{"students.dat", sampleRoster() + sampleRoster()}},
     table,
     0,
     {{"students.dat", sampleRoster()}}},
    {"replaces_a_patched_file",
     "",
     {{"students.dat", patchedRoster()}},
     table,
     0,
     {{"students.dat", sampleRoster()}}},
    {"directory_in_the_way",
     "",
     {{"students.dat", directory()}},
     "无法打开文件！\n",
     1,
     {{"students.dat", directory()}}},
};

class RosterStore : public ::testing::TestWithParam<Case> {};

TEST_P(RosterStore, Run)
{
    EXPECT_TRUE(harness::checkRun("roster_store", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, RosterStore, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
