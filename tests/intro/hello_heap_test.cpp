#include "harness/harness.h"

namespace {

using harness::Case;

// The greeting goes to the heap, not to the console; under the sanitizers
// the kept block must not count as a leak.
const Case cases[] = {
    {.name = "writes_nothing_and_succeeds", .description = "什么也不输出，正常结束"},
    {.name = "reads_no_input",
     .input = "Hello\n",
     .description = "输入的内容一个字节也不读：程序不从键盘读任何东西",
     .readsNoInput = true},
};

class HelloHeap : public ::testing::TestWithParam<Case> {};

TEST_P(HelloHeap, Run)
{
    EXPECT_TRUE(harness::checkRun("hello_heap", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, HelloHeap, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
