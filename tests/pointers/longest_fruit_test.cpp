// longest_fruit against its rows, which live in cases/pointers/longest_fruit.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class LongestFruit : public ::testing::TestWithParam<Case> {};

TEST_P(LongestFruit, Run)
{
    EXPECT_TRUE(harness::checkRun("longest_fruit", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, LongestFruit, ::testing::ValuesIn(cases::longestFruit()),
                         harness::caseName);

} // namespace
