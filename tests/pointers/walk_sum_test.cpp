// walk_sum against its rows, which live in cases/pointers/walk_sum.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class WalkSum : public ::testing::TestWithParam<Case> {};

TEST_P(WalkSum, Run)
{
    EXPECT_TRUE(harness::checkRun("walk_sum", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, WalkSum, ::testing::ValuesIn(cases::walkSum()), harness::caseName);

} // namespace
