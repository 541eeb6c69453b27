#include "harness/harness.h"

namespace {

using harness::Case;

const Case cases[] = {
    {"prints_the_array_and_both_extremes",
     "",
     {},
     "数组元素：12 45 7 99 33 61 \n最大值：99，最小值：7\n",
     0,
     {}},
};

class Extremes : public ::testing::TestWithParam<Case> {};

TEST_P(Extremes, Run)
{
    EXPECT_TRUE(harness::checkRun("extremes", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, Extremes, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
