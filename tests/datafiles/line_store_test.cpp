#include "harness/harness.h"

namespace {

using harness::Case;
using harness::directory;

const std::string output = "文件内容：\n张三 20\n李四 21\n王五 22\n";

// Three lines, each ended by CR LF on disk: 27 bytes.
const std::string lineFile = "张三 20\r\n李四 21\r\n王五 22\r\n";

const Case cases[] = {
    {"writes_three_lines_and_prints_them", "", {}, output, 0, {{"test2.txt", lineFile}}},
    {"replaces_other_content",
     "",
     {{"test2.txt", std::string(200, 'x') + "\n\n"}},
     output,
     0,
     {{"test2.txt", lineFile}}},
    {"directory_in_the_way",
     "",
     {{"test2.txt", directory()}},
     "无法打开文件！\n",
     1,
     {{"test2.txt", directory()}}},
};

class LineStore : public ::testing::TestWithParam<Case> {};

TEST_P(LineStore, Run)
{
    EXPECT_TRUE(harness::checkRun("line_store", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, LineStore, ::testing::ValuesIn(cases), harness::caseName);

TEST(LineStoreFile, IsTwentySevenBytes)
{
    EXPECT_EQ(lineFile.size(), 27u);
}

} // namespace
