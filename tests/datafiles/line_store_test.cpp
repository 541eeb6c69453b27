// line_store against its rows, which live in cases/datafiles/line_store.cpp.
#include "cases/tables.h"
#include "harness/harness.h"
#include "cases/datafiles/text_files.h"

namespace {

using cases::Case;

class LineStore : public ::testing::TestWithParam<Case> {};

TEST_P(LineStore, Run)
{
    EXPECT_TRUE(harness::checkRun("line_store", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, LineStore, ::testing::ValuesIn(cases::lineStore()),
                         harness::caseName);

TEST(LineStoreFile, IsTwentySevenBytes)
{
    EXPECT_EQ(lineFile.size(), 27u);
}

} // namespace
