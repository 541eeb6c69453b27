// month_grid against its rows, which live in cases/loops/month_grid.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class MonthGrid : public ::testing::TestWithParam<Case> {};

TEST_P(MonthGrid, Run)
{
    EXPECT_TRUE(harness::checkRun("month_grid", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, MonthGrid, ::testing::ValuesIn(cases::monthGrid()),
                         harness::caseName);

} // namespace
