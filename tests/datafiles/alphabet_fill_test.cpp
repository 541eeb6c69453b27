// alphabet_fill against its rows, which live in cases/datafiles/alphabet_fill.cpp.
#include "cases/tables.h"
#include "harness/harness.h"
#include "cases/datafiles/text_files.h"

namespace {

using cases::Case;

class AlphabetFill : public ::testing::TestWithParam<Case> {};

TEST_P(AlphabetFill, Run)
{
    EXPECT_TRUE(harness::checkRun("alphabet_fill", GetParam()));
}

// Each row becomes a test of its own, named by harness::caseName, so a row added to the table
// needs no change here.
INSTANTIATE_TEST_SUITE_P(Table, AlphabetFill, ::testing::ValuesIn(cases::alphabetFill()),
                         harness::caseName);

} // namespace
