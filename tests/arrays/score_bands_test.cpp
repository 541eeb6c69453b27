// score_bands against its rows, which live in cases/arrays/score_bands.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

#include <string>

namespace {

using cases::Case;

class ScoreBands : public ::testing::TestWithParam<Case> {};

TEST_P(ScoreBands, Run)
{
    EXPECT_TRUE(harness::checkRun("score_bands", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, ScoreBands, ::testing::ValuesIn(cases::scoreBands()),
                         harness::caseName);

} // namespace
