// digit_cubes against its rows, which live in cases/loops/digit_cubes.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class DigitCubes : public ::testing::TestWithParam<Case> {};

TEST_P(DigitCubes, Run)
{
    EXPECT_TRUE(harness::checkRun("digit_cubes", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, DigitCubes, ::testing::ValuesIn(cases::digitCubes()),
                         harness::caseName);

} // namespace
