#include "harness/harness.h"

namespace {

using harness::Case;

// Every DEBUG_PRINT expands to nothing.
const Case cases[] = {
    {.name = "writes_nothing_and_succeeds", .description = "什么也不输出，正常结束"},
    {.name = "reads_no_input",
     .input = "2025\n",
     .description = "输入的内容一个字节也不读：程序不从键盘读任何东西",
     .readsNoInput = true},
};

class QuietTrace : public ::testing::TestWithParam<Case> {};

TEST_P(QuietTrace, Run)
{
    EXPECT_TRUE(harness::checkRun("quiet_trace", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, QuietTrace, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
