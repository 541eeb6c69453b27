// triangle_total against its rows, which live in cases/loops/triangle_total.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class TriangleTotal : public ::testing::TestWithParam<Case> {};

TEST_P(TriangleTotal, Run)
{
    EXPECT_TRUE(harness::checkRun("triangle_total", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, TriangleTotal, ::testing::ValuesIn(cases::triangleTotal()),
                         harness::caseName);

} // namespace
