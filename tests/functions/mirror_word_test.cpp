#include "harness/harness.h"

#include <algorithm>
#include <string>

namespace {

using harness::Case;

const std::string prompt = "请输入一个字符串：";

std::string reversed(const std::string &bytes)
{
    return prompt + "反转后的字符串：" + bytes + "\n";
}

// count bytes cycling through the letters a to z.
std::string letters(int count)
{
    std::string word;
    for (int i = 0; i < count; i++) {
        word += static_cast<char>('a' + i % 26);
    }
    return word;
}

std::string backwards(std::string word)
{
    std::reverse(word.begin(), word.end());
    return word;
}

const std::string tooLong = prompt + "输入的字符串过长！\n";
const std::string noWord = prompt + "输入错误！\n";

const Case cases[] = {
    {"letters_reversed", "hello\n", {}, reversed("olleh"), 0, {}},
    {"letters_and_digits_reversed", "abc123\n", {}, reversed("321cba"), 0, {}},
    {"only_the_first_word_is_read", "hello world\n", {}, reversed("olleh"), 0, {}},
    {"one_byte_unchanged", "a\n", {}, reversed("a"), 0, {}},
    {"two_bytes_swapped", "ab\n", {}, reversed("ba"), 0, {}},
    {"odd_length_keeps_the_middle", "abcde\n", {}, reversed("edcba"), 0, {}},
    {"leading_blanks_and_empty_lines_skipped", "  \t\n\n  hello\n", {}, reversed("olleh"), 0, {}},
    {"word_without_line_end", "xyz", {}, reversed("zyx"), 0, {}},
    // 你好 is C4 E3 BA C3; reversed byte by byte it shows as 煤隳.
    {"chinese_bytes_swap_within_characters", "你好\n", {}, reversed("\xC3\xBA\xE3\xC4"), 0, {}},
    {"mixed_text_reversed_by_bytes",
     "ab你\n",
     {},
     reversed("\xE3\xC4"
              "ba"),
     0,
     {}},
    {"ninety_nine_bytes_all_reversed",
     letters(99) + "\n",
     {},
     reversed(backwards(letters(99))),
     0,
     {}},
    {"one_hundred_bytes_are_too_long", letters(100) + "\n", {}, tooLong, 0, {}},
    {"very_long_word_is_too_long", letters(1500) + "\n", {}, tooLong, 0, {}},
    {"empty_input", "", {}, noWord, 0, {}},
    {"blanks_only", "   \n\t\n", {}, noWord, 0, {}},
};

class MirrorWord : public ::testing::TestWithParam<Case> {};

TEST_P(MirrorWord, Run)
{
    EXPECT_TRUE(harness::checkRun("mirror_word", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, MirrorWord, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
