#include "harness/harness.h"

namespace {

using harness::Case;

// Every DEBUG_PRINT expands to nothing.
const Case cases[] = {
    {"writes_nothing_and_succeeds", "", {}, "", 0, {}},
    {"reads_no_input", "2025\n", {}, "", 0, {}},
};

class QuietTrace : public ::testing::TestWithParam<Case> {};

TEST_P(QuietTrace, Run)
{
    EXPECT_TRUE(harness::checkRun("quiet_trace", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, QuietTrace, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
