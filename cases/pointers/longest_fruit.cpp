// The cases of longest_fruit, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// elderberry is ten bytes; banana and cherry, six each, come nowhere near.
const Case cases[] = {
    {.name = "lists_the_strings_and_the_longest",
     .output = "字符串数组元素：\n"
               "apple\nbanana\ncherry\ndate\nelderberry\n"
               "最长字符串是：elderberry，长度：10\n",
     .description = "列出五个字符串，最长的是elderberry"},
};

} // namespace

Program longestFruit()
{
    return {
        .name = "longest_fruit", .topic = "pointers", .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
