// running_product against its rows, which live in cases/loops/running_product.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class RunningProduct : public ::testing::TestWithParam<Case> {};

TEST_P(RunningProduct, Run)
{
    EXPECT_TRUE(harness::checkRun("running_product", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, RunningProduct, ::testing::ValuesIn(cases::runningProduct()),
                         harness::caseName);

} // namespace
