#include "harness/harness.h"

namespace {

using harness::Case;
using harness::directory;

const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

const Case cases[] = {
    {"writes_26_letters_without_a_line_end",
     "",
     {},
     "文件创建成功，已写入A-Z！\n",
     0,
     {{"test1.txt", letters}}},
    {"replaces_a_longer_file",
     "",
     {{"test1.txt", letters + "\r\n" + letters + "\r\n"}},
     "文件创建成功，已写入A-Z！\n",
     0,
     {{"test1.txt", letters}}},
    {"directory_in_the_way",
     "",
     {{"test1.txt", directory()}},
     "无法打开文件！\n",
     1,
     {{"test1.txt", directory()}}},
};

class AlphabetFill : public ::testing::TestWithParam<Case> {};

TEST_P(AlphabetFill, Run)
{
    EXPECT_TRUE(harness::checkRun("alphabet_fill", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, AlphabetFill, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
