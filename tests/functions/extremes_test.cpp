// extremes against its rows, which live in cases/functions/extremes.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class Extremes : public ::testing::TestWithParam<Case> {};

TEST_P(Extremes, Run)
{
    EXPECT_TRUE(harness::checkRun("extremes", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, Extremes, ::testing::ValuesIn(cases::extremes()),
                         harness::caseName);

} // namespace
