// divisor_probe against its rows, which live in cases/loops/divisor_probe.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class DivisorProbe : public ::testing::TestWithParam<Case> {};

TEST_P(DivisorProbe, Run)
{
    EXPECT_TRUE(harness::checkRun("divisor_probe", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, DivisorProbe, ::testing::ValuesIn(cases::divisorProbe()),
                         harness::caseName);

} // namespace
