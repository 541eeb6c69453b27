// The cases of walk_sum, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// Both walks show the same five elements; 1 + 2 + 3 + 4 + 5 = 15.
const Case cases[] = {
    {.name = "walks_by_index_and_by_pointer",
     .output = "数组元素：1 2 3 4 5 \n数组元素的和：15\n用指针自增遍历：1 2 3 4 5 \n",
     .description = "用下标和指针两种方式遍历，和为15"},
};

} // namespace

Program walkSum()
{
    return {.name = "walk_sum", .topic = "pointers", .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
