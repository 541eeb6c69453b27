// The cases of bubble_order, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// Every number is followed by a space, the last one too.
const Case cases[] = {
    {.name = "prints_before_and_after_sorting",
     .output = "排序前数组：5 2 8 1 9 3 \n排序后数组：1 2 3 5 8 9 \n",
     .description = "5 2 8 1 9 3：排序后是1 2 3 5 8 9"},
};

} // namespace

Program bubbleOrder()
{
    return {
        .name = "bubble_order", .topic = "pointers", .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
