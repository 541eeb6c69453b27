#define main text_copy_cmp_main
#include "pointers/text_copy_cmp.cpp"
#undef main

#include <cstring>

#include <gtest/gtest.h>

namespace {

struct Comparison {
    const char *s1;
    const char *s2;
    int expected;
};

// Results are exactly 1, -1 or 0, never a difference of bytes.
const Comparison comparisons[] = {
    {"", "", 0},
    {"a", "", 1},
    {"", "a", -1},
    {"hello", "hello", 0},
    {"hello", "world", -1},
    {"z", "a", 1},         // 'z' - 'a' is 25, the result still 1
    {"a", "z", -1},        // and -1, not -25
    {"ab", "abc", -1},     // a proper prefix orders first
    {"abc", "ab", 1},      // even when the byte left over is negative:
    {"a\xB8", "a", 1},     // it is not the end of the string
    {"a", "a\xB8", -1},    //
    {"abd", "abcz", 1},    // the first differing byte decides
    {"abc", "abd", -1},    //
    {"\xB8\xF6", "a", -1}, // a GBK lead byte is negative, below ASCII
    {"a", "\xB8\xF6", 1},  //
    {"\x80", "\x7F", -1},  // -128 against 127
    {"\xFF", "\x01", -1},  // -1 against 1
    {"\xFF", "\x80", 1},   // -1 against -128
    {"\xD5\xC5", "\xC0\xEE", 1},
    {"\xD5\xC5\xC8\xFD", "\xD5\xC5", 1},
};

TEST(StrCompare, OrdersBytesAsSignedValues)
{
    for (const Comparison &c : comparisons) {
        EXPECT_EQ(strCompare(c.s1, c.s2), c.expected)
            << "strCompare of \"" << c.s1 << "\" and \"" << c.s2 << "\"";
    }
}

TEST(StrCopy, EmptySourceWritesOnlyTheNul)
{
    char dest[4] = {'x', 'x', 'x', 'x'};
    strCopy(dest, "");
    EXPECT_EQ(dest[0], '\0');
    EXPECT_EQ(dest[1], 'x');
}

TEST(StrCopy, WritesTheBytesAndOneNulAndNothingBeyond)
{
    char dest[20];
    memset(dest, 'x', sizeof dest);
    strCopy(dest, "hello");
    EXPECT_EQ(memcmp(dest, "hello\0xxxxxxxxxxxxxx", sizeof dest), 0);
}

TEST(StrCopy, CopiesBytesAbove0x7FUnchanged)
{
    char dest[8];
    memset(dest, 'x', sizeof dest);
    strCopy(dest, "\xD5\xC5\x80\xFF");
    EXPECT_EQ(memcmp(dest, "\xD5\xC5\x80\xFF\0xxx", sizeof dest), 0);
}

} // namespace
