#include "harness/harness.h"

namespace {

using harness::Case;

// elderberry is ten bytes; banana and cherry, six each, come nowhere near.
const Case cases[] = {
    {.name = "lists_the_strings_and_the_longest",
     .output = "字符串数组元素：\n"
               "apple\nbanana\ncherry\ndate\nelderberry\n"
               "最长字符串是：elderberry，长度：10\n",
     .description = "列出五个字符串，最长的是elderberry"},
};

class LongestFruit : public ::testing::TestWithParam<Case> {};

TEST_P(LongestFruit, Run)
{
    EXPECT_TRUE(harness::checkRun("longest_fruit", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, LongestFruit, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
