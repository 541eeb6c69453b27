#define main token_tally_main
#include "functions/token_tally.cpp"
#undef main

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

TEST(IsSeparator, ExactlyTheSevenBlankAndNulBytes)
{
    for (int value = 0; value <= 255; value++) {
        bool blank = value == 0x00 || value == 0x09 || value == 0x0A || value == 0x0B ||
                     value == 0x0C || value == 0x0D || value == 0x20;
        EXPECT_EQ(isSeparator(static_cast<char>(value)), blank ? 1 : 0) << "byte " << value;
    }
}

// Bytes that a Windows console never passes on: CR LF arrives as LF, and
// 0x1A ends the input.
TEST(CountWords, CarriageReturnSeparates)
{
    EXPECT_EQ(countWords("a\rb\r\n"), 2);
}

TEST(CountWords, CtrlZIsPartOfAWord)
{
    EXPECT_EQ(countWords("a\x1A"
                         "b c"),
              2);
}

TEST(CountWords, StopsAtTheFirstNul)
{
    const char text[] = "one\0two three";
    EXPECT_EQ(countWords(text), 1);
}

// Runs readText on a file standing in for the console; returns the prompt.
std::string readFrom(const std::string &input, char *text, int maxSize)
{
    // One file per process: ctest runs these tests side by side.
    std::string path =
        ::testing::TempDir() + "token_tally_input_" + std::to_string(getpid()) + ".txt";
    FILE *fp = fopen(path.c_str(), "wb");
    fwrite(input.data(), 1, input.size(), fp);
    fclose(fp);
    EXPECT_NE(freopen(path.c_str(), "rb", stdin), nullptr);
    ::testing::internal::CaptureStdout();
    readText(text, maxSize);
    std::string prompt = ::testing::internal::GetCapturedStdout();
    remove(path.c_str());
    return prompt;
}

TEST(ReadText, KeepsTheLineEnd)
{
    char text[20];
    EXPECT_EQ(readFrom("ab c\nnext\n", text, 20), "请输入一段文本（以回车结束）：");
    EXPECT_STREQ(text, "ab c\n");
}

TEST(ReadText, StoresAtMostOneByteLessThanTheBuffer)
{
    char text[8];
    memset(text, 'x', sizeof text);
    readFrom("abcdefgh\n", text, 5);
    EXPECT_STREQ(text, "abcd");
    EXPECT_EQ(text[5], 'x');
}

TEST(ReadText, EndOfInputGivesAnEmptyText)
{
    char text[8];
    memset(text, 'x', sizeof text);
    readFrom("", text, 8);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(countWords(text), 0);
}

} // namespace
