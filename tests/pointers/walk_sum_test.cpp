#include "harness/harness.h"

namespace {

using harness::Case;

// Both walks show the same five elements; 1 + 2 + 3 + 4 + 5 = 15.
const Case cases[] = {
    {.name = "walks_by_index_and_by_pointer",
     .output = "数组元素：1 2 3 4 5 \n数组元素的和：15\n用指针自增遍历：1 2 3 4 5 \n",
     .description = "用下标和指针两种方式遍历，和为15"},
};

class WalkSum : public ::testing::TestWithParam<Case> {};

TEST_P(WalkSum, Run)
{
    EXPECT_TRUE(harness::checkRun("walk_sum", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, WalkSum, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
