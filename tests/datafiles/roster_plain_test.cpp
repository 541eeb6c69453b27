// roster_plain beyond its table (cases/datafiles/roster_plain.cpp).
#include "cases/tables.h"
#include "harness/harness.h"
#include "cases/datafiles/text_files.h"

namespace {

TEST(RosterPlainFile, IsFortyFiveBytes)
{
    EXPECT_EQ(textRoster.size(), 45u);
}

} // namespace
