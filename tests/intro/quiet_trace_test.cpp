// quiet_trace against its rows, which live in cases/intro/quiet_trace.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class QuietTrace : public ::testing::TestWithParam<Case> {};

TEST_P(QuietTrace, Run)
{
    EXPECT_TRUE(harness::checkRun("quiet_trace", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, QuietTrace, ::testing::ValuesIn(cases::quietTrace()),
                         harness::caseName);

} // namespace
