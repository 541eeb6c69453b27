// The cases of quiet_trace, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// Every DEBUG_PRINT expands to nothing.
const Case cases[] = {
    {.name = "writes_nothing_and_succeeds", .description = "什么也不输出，正常结束"},
    {.name = "reads_no_input",
     .input = "2025\n",
     .description = "输入的内容一个字节也不读：程序不从键盘读任何东西",
     .readsNoInput = true},
};

} // namespace

Program quietTrace()
{
    return {.name = "quiet_trace", .topic = "intro", .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
