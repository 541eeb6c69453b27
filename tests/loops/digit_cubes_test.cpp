#include "harness/harness.h"

namespace {

using harness::Case;

// 153 = 1 + 125 + 27, 370 = 27 + 343 + 0, 371 = 27 + 343 + 1, 407 = 64 + 0 + 343.
const Case cases[] = {
    {"lists_the_four_numbers_each_with_a_space",
     "",
     {},
     "100~999之间的水仙花数有：153 370 371 407 \n",
     0,
     {}},
    {"typed_input_is_ignored", "999\n", {}, "100~999之间的水仙花数有：153 370 371 407 \n", 0, {}},
};

class DigitCubes : public ::testing::TestWithParam<Case> {};

TEST_P(DigitCubes, Run)
{
    EXPECT_TRUE(harness::checkRun("digit_cubes", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, DigitCubes, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
