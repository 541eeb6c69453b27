// bubble_order against its rows, which live in cases/pointers/bubble_order.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class BubbleOrder : public ::testing::TestWithParam<Case> {};

TEST_P(BubbleOrder, Run)
{
    EXPECT_TRUE(harness::checkRun("bubble_order", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, BubbleOrder, ::testing::ValuesIn(cases::bubbleOrder()),
                         harness::caseName);

} // namespace
