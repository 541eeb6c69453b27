// token_tally against its rows, which live in cases/functions/token_tally.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

#include <string>

namespace {

using cases::Case;

class TokenTally : public ::testing::TestWithParam<Case> {};

TEST_P(TokenTally, Run)
{
    EXPECT_TRUE(harness::checkRun("token_tally", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, TokenTally, ::testing::ValuesIn(cases::tokenTally()),
                         harness::caseName);

} // namespace
