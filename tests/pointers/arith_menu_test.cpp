// arith_menu against its rows, which live in cases/pointers/arith_menu.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class ArithMenu : public ::testing::TestWithParam<Case> {};

TEST_P(ArithMenu, Run)
{
    EXPECT_TRUE(harness::checkRun("arith_menu", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, ArithMenu, ::testing::ValuesIn(cases::arithMenu()),
                         harness::caseName);

} // namespace
