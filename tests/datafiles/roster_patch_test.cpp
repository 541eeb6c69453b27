// roster_patch against its rows, which live in cases/datafiles/roster_patch.cpp.
#include "cases/tables.h"
#include "harness/harness.h"
#include "cases/datafiles/roster_bytes.h"

namespace {

using cases::Case;

class RosterPatch : public ::testing::TestWithParam<Case> {};

// The body sees one row at a time through GetParam, so a row that fails does not keep the others
// from running.
TEST_P(RosterPatch, Run)
{
    EXPECT_TRUE(harness::checkRun("roster_patch", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, RosterPatch, ::testing::ValuesIn(cases::rosterPatch()),
                         harness::caseName);

} // namespace
