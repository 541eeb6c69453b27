#include "roster_bytes.h"

namespace {

using harness::Case;
using harness::directory;

const std::string patchedOutput = "修改前第2名学生：102, 李四, 85.0\n"
                                  "修改后第2名学生：102, 李四, 95.0\n"
                                  "验证修改结果：102, 李四, 95.0\n";

const std::string fourRecords = sampleRoster() + record(104, "赵六", "00 00 A0 42");
const std::string fourPatched = patchedRoster() + record(104, "赵六", "00 00 A0 42");

// A second record whose name fills all 20 bytes with no NUL.
const std::string fullName =
    record(101, "张三", "00 00 B5 42") + record(102, "ABCDEFGHIJKLMNOPQRST", "00 00 AA 42");
const std::string fullNamePatched =
    record(101, "张三", "00 00 B5 42") + record(102, "ABCDEFGHIJKLMNOPQRST", "00 00 BE 42");

const Case cases[] = {
    {"changes_only_the_second_score",
     "",
     {{"students.dat", sampleRoster()}},
     patchedOutput,
     0,
     {{"students.dat", patchedRoster()}}},
    {"second_run_finds_95_already",
     "",
     {{"students.dat", patchedRoster()}},
     "修改前第2名学生：102, 李四, 95.0\n"
     "修改后第2名学生：102, 李四, 95.0\n"
     "验证修改结果：102, 李四, 95.0\n",
     0,
     {{"students.dat", patchedRoster()}}},
    {"leaves_other_records_of_a_longer_file",
     "",
     {{"students.dat", fourRecords}},
     patchedOutput,
     0,
     {{"students.dat", fourPatched}}},
    {"name_without_nul_shows_its_20_bytes",
     "",
     {{"students.dat", fullName}},
     "修改前第2名学生：102, ABCDEFGHIJKLMNOPQRST, 85.0\n"
     "修改后第2名学生：102, ABCDEFGHIJKLMNOPQRST, 95.0\n"
     "验证修改结果：102, ABCDEFGHIJKLMNOPQRST, 95.0\n",
     0,
     {{"students.dat", fullNamePatched}}},
    {"missing_file_is_not_created", "", {}, "无法打开文件！\n", 1, {}},
    {"directory_in_the_way",
     "",
     {{"students.dat", directory()}},
     "无法打开文件！\n",
     1,
     {{"students.dat", directory()}}},
    {"one_record_is_too_short_and_stays",
     "",
     {{"students.dat", sampleRoster().substr(0, 28)}},
     "读取文件失败！\n",
     1,
     {{"students.dat", sampleRoster().substr(0, 28)}}},
    {"one_byte_short_of_two_records_stays",
     "",
     {{"students.dat", sampleRoster().substr(0, 55)}},
     "读取文件失败！\n",
     1,
     {{"students.dat", sampleRoster().substr(0, 55)}}},
    {"empty_file_stays_empty",
     "",
     {{"students.dat", ""}},
     "读取文件失败！\n",
     1,
     {{"students.dat", ""}}},
};

class RosterPatch : public ::testing::TestWithParam<Case> {};

TEST_P(RosterPatch, Run)
{
    EXPECT_TRUE(harness::checkRun("roster_patch", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, RosterPatch, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
