// roster_plain against its rows, which live in cases/datafiles/roster_plain.cpp.
#include "cases/tables.h"
#include "harness/harness.h"
#include "cases/datafiles/text_files.h"

namespace {

using cases::Case;

class RosterPlain : public ::testing::TestWithParam<Case> {};

TEST_P(RosterPlain, Run)
{
    EXPECT_TRUE(harness::checkRun("roster_plain", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, RosterPlain, ::testing::ValuesIn(cases::rosterPlain()),
                         harness::caseName);

TEST(RosterPlainFile, IsFortyFiveBytes)
{
    EXPECT_EQ(textRoster.size(), 45u);
}

} // namespace
