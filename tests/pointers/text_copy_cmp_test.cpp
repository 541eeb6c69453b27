#include "harness/harness.h"

namespace {

using harness::Case;

const std::string output = "复制后str2：hello\n"
                           "str1与str3比较：0\n"
                           "str1与str4比较：-1\n";

const Case cases[] = {
    {.name = "copies_then_compares_equal_and_smaller",
     .output = output,
     .description = "复制hello，比较结果是0和-1"},
    {.name = "reads_no_input",
     .input = "world\n",
     .output = output,
     .description = "输入了内容也不读：结果不变"},
};

class TextCopyCmp : public ::testing::TestWithParam<Case> {};

TEST_P(TextCopyCmp, Run)
{
    EXPECT_TRUE(harness::checkRun("text_copy_cmp", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, TextCopyCmp, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
