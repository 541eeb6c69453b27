// The cases of extremes, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

const Case cases[] = {
    {.name = "prints_the_array_and_both_extremes",
     .output = "数组元素：12 45 7 99 33 61 \n最大值：99，最小值：7\n",
     .description = "数组12 45 7 99 33 61：最大99，最小7"},
};

} // namespace

Program extremes()
{
    return {.name = "extremes", .topic = "functions", .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
