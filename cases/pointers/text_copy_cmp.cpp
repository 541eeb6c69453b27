// The cases of text_copy_cmp, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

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

} // namespace

Program textCopyCmp()
{
    return {
        .name = "text_copy_cmp", .topic = "pointers", .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
