#include "harness/harness.h"

namespace {

using harness::Case;
using harness::directory;

std::string everyByte()
{
    std::string bytes;
    for (int value = 0; value <= 255; value++) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

const Case cases[] = {
    {"echoes_the_alphabet",
     "",
     {{"test1.txt", letters}},
     "文件内容：" + letters + "\n字符总数：26\n",
     0,
     {{"test1.txt", letters}}},
    {"empty_file_counts_0",
     "",
     {{"test1.txt", ""}},
     "文件内容：\n字符总数：0\n",
     0,
     {{"test1.txt", ""}}},
    {"cr_lf_is_one_newline",
     "",
     {{"test1.txt", "AB\r\n"}},
     "文件内容：AB\n\n字符总数：3\n",
     0,
     {{"test1.txt", "AB\r\n"}}},
    {"gbk_bytes_count_one_each",
     "",
     {{"test1.txt", "张三"}},
     "文件内容：张三\n字符总数：4\n",
     0,
     {{"test1.txt", "张三"}}},
    // 0x0A is the only newline and 0x0D stands alone: every byte comes through.
    {"every_byte_value_is_echoed",
     "",
     {{"test1.txt", everyByte()}},
     "文件内容：" + everyByte() + "\n字符总数：256\n",
     0,
     {{"test1.txt", everyByte()}}},
    {"ctrl_z_does_not_end_the_file",
     "",
     {{"test1.txt", std::string("ab\x1A\r\ncd")}},
     "文件内容：ab\x1A\ncd\n字符总数：6\n",
     0,
     {{"test1.txt", std::string("ab\x1A\r\ncd")}}},
    {"lone_cr_passes_and_cr_cr_lf_keeps_one_cr",
     "",
     {{"test1.txt", "a\rb\r\r\n"}},
     "文件内容：a\rb\r\n\n字符总数：5\n",
     0,
     {{"test1.txt", "a\rb\r\r\n"}}},
    {"missing_file", "", {}, "无法打开文件！\n", 1, {}},
    {"directory_in_the_way",
     "",
     {{"test1.txt", directory()}},
     "无法打开文件！\n",
     1,
     {{"test1.txt", directory()}}},
};

class ContentEcho : public ::testing::TestWithParam<Case> {};

TEST_P(ContentEcho, Run)
{
    EXPECT_TRUE(harness::checkRun("content_echo", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, ContentEcho, ::testing::ValuesIn(cases), harness::caseName);

// The two programs meet only through test1.txt.
TEST(AlphabetThenEcho, EchoReadsWhatFillWrote)
{
    harness::Result fill = harness::runProgram("alphabet_fill", "");
    ASSERT_EQ(fill.status, 0);
    Case echo{"after_alphabet_fill",
              "",
              fill.files,
              "文件内容：" + letters + "\n字符总数：26\n",
              0,
              fill.files};
    EXPECT_TRUE(harness::checkRun("content_echo", echo));
}

} // namespace
