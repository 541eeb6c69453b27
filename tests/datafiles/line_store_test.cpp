// line_store beyond its table (cases/datafiles/line_store.cpp).
#include "cases/tables.h"
#include "harness/harness.h"
#include "cases/datafiles/text_files.h"

namespace {

TEST(LineStoreFile, IsTwentySevenBytes)
{
    EXPECT_EQ(lineFile.size(), 27u);
}

} // namespace
