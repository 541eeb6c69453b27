// The cases of hello_heap, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// The greeting goes to the heap, not to the console; under the sanitizers
// the kept block must not count as a leak.
const Case cases[] = {
    {.name = "writes_nothing_and_succeeds", .description = "什么也不输出，正常结束"},
    {.name = "reads_no_input",
     .input = "Hello\n",
     .description = "输入的内容一个字节也不读：程序不从键盘读任何东西",
     .readsNoInput = true},
};

} // namespace

Program helloHeap()
{
    return {.name = "hello_heap", .topic = "intro", .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
