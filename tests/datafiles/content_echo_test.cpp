// content_echo beyond its table (cases/datafiles/content_echo.cpp).
#include "cases/tables.h"
#include "harness/harness.h"
#include "cases/datafiles/text_files.h"

namespace {

using cases::Case;

// The two programs meet only through test1.txt.
TEST(AlphabetThenEcho, EchoReadsWhatFillWrote)
{
    runner::Result fill = runner::runProgram("alphabet_fill", "");
    ASSERT_EQ(fill.status, 0);
    Case echo{.name = "after_alphabet_fill",
              .before = fill.files,
              .output = "文件内容：" + letters + "\n字符总数：26\n",
              .after = fill.files,
              .description = "先运行 alphabet_fill：读出它写的26个字母"};
    EXPECT_TRUE(harness::checkRun("content_echo", echo));
}

} // namespace
