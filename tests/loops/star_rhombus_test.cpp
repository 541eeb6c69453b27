// star_rhombus against its rows, which live in cases/loops/star_rhombus.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class StarRhombus : public ::testing::TestWithParam<Case> {};

TEST_P(StarRhombus, Run)
{
    EXPECT_TRUE(harness::checkRun("star_rhombus", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, StarRhombus, ::testing::ValuesIn(cases::starRhombus()),
                         harness::caseName);

} // namespace
