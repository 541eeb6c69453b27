#define main mirror_word_main
#include "functions/mirror_word.cpp"
#undef main

#include <gtest/gtest.h>

namespace {

TEST(ReverseString, OddLengthKeepsTheMiddle)
{
    char str[] = "abcde";
    reverseString(str, 0, 4);
    EXPECT_STREQ(str, "edcba");
}

TEST(ReverseString, EvenLength)
{
    char str[] = "abcdef";
    reverseString(str, 0, 5);
    EXPECT_STREQ(str, "fedcba");
}

// An empty string is called with end -1: nothing is touched, not even the
// bytes after the NUL.
TEST(ReverseString, EmptyStringIsLeftAlone)
{
    char str[] = {'\0', 'x', 'y', '\0'};
    reverseString(str, 0, -1);
    EXPECT_EQ(str[0], '\0');
    EXPECT_EQ(str[1], 'x');
    EXPECT_EQ(str[2], 'y');
}

TEST(ReverseString, OnlyTheRangeIsReversed)
{
    char str[] = "abcdef";
    reverseString(str, 1, 4);
    EXPECT_STREQ(str, "aedcbf");
}

} // namespace
