// roster_store against its rows, which live in cases/datafiles/roster_store.cpp.
#include "cases/tables.h"
#include "harness/harness.h"
#include "cases/datafiles/roster_bytes.h"

namespace {

using cases::Case;

// The class adds nothing to the fixture; its name ties the test body to the rows, so both macros
// below must use it.
class RosterStore : public ::testing::TestWithParam<Case> {};

TEST_P(RosterStore, Run)
{
    EXPECT_TRUE(harness::checkRun("roster_store", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, RosterStore, ::testing::ValuesIn(cases::rosterStore()),
                         harness::caseName);

} // namespace
