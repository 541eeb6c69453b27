// The cases of digit_cubes, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// 153 = 1 + 125 + 27, 370 = 27 + 343 + 0, 371 = 27 + 343 + 1, 407 = 64 + 0 + 343.
const Case cases[] = {
    {.name = "lists_the_four_numbers_each_with_a_space",
     .output = "100~999之间的水仙花数有：153 370 371 407 \n",
     .description = "列出153 370 371 407，每个数后有空格"},
    {.name = "typed_input_is_ignored",
     .input = "999\n",
     .output = "100~999之间的水仙花数有：153 370 371 407 \n",
     .description = "输入了内容也不读：结果不变"},
};

} // namespace

Program digitCubes()
{
    return {.name = "digit_cubes", .topic = "loops", .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
