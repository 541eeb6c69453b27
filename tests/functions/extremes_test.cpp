#include "harness/harness.h"

namespace {

using harness::Case;

const Case cases[] = {
    {.name = "prints_the_array_and_both_extremes",
     .output = "数组元素：12 45 7 99 33 61 \n最大值：99，最小值：7\n",
     .description = "数组12 45 7 99 33 61：最大99，最小7"},
};

class Extremes : public ::testing::TestWithParam<Case> {};

TEST_P(Extremes, Run)
{
    EXPECT_TRUE(harness::checkRun("extremes", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, Extremes, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
