// sign_check against its rows, which live in cases/branching/sign_check.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class SignCheck : public ::testing::TestWithParam<Case> {};

TEST_P(SignCheck, Run)
{
    EXPECT_TRUE(harness::checkRun("sign_check", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, SignCheck, ::testing::ValuesIn(cases::signCheck()),
                         harness::caseName);

} // namespace
