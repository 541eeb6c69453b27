#include "harness/harness.h"

namespace {

using harness::Case;

const std::string output = "复制后str2：hello\n"
                           "str1与str3比较：0\n"
                           "str1与str4比较：-1\n";

const Case cases[] = {
    {"copies_then_compares_equal_and_smaller", "", {}, output, 0, {}},
    {"reads_no_input", "world\n", {}, output, 0, {}},
};

class TextCopyCmp : public ::testing::TestWithParam<Case> {};

TEST_P(TextCopyCmp, Run)
{
    EXPECT_TRUE(harness::checkRun("text_copy_cmp", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, TextCopyCmp, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
