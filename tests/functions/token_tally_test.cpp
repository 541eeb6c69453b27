#include "harness/harness.h"

#include <string>

namespace {

using harness::Case;

std::string counted(int count)
{
    return "请输入一段文本（以回车结束）：文本中的单词数量：" + std::to_string(count) + "\n";
}

std::string pairs(int count)
{
    std::string text;
    for (int i = 0; i < count; i++) {
        text += "a ";
    }
    return text;
}

// Only the first 999 bytes of a line are read.
const Case cases[] = {
    {"two_words", "Hello world\n", {}, counted(2), 0, {}},
    {"enter_alone", "\n", {}, counted(0), 0, {}},
    {"blanks_only", "   \n", {}, counted(0), 0, {}},
    {"blanks_and_tabs_around_and_between", "  \t one  two\t\tthree   \n", {}, counted(3), 0, {}},
    {"repeated_blanks_are_one_gap", "  a   b  \n", {}, counted(2), 0, {}},
    {"vertical_tab_and_form_feed_separate", "a\vb\fc\n", {}, counted(3), 0, {}},
    {"ascii_punctuation_does_not_separate", "a,b;c.d\n", {}, counted(1), 0, {}},
    {"hyphen_and_comma_inside_a_word", "well-known,really\n", {}, counted(1), 0, {}},
    {"chinese_words_split_by_a_space", "你好 世界\n", {}, counted(2), 0, {}},
    {"full_width_comma_does_not_separate", "你好，世界\n", {}, counted(1), 0, {}},
    {"ideographic_space_does_not_separate", "你好\u3000世界\n", {}, counted(1), 0, {}},
    {"chinese_sentence_is_one_word", "今天天气很好，我们去公园散步吧！\n", {}, counted(1), 0, {}},
    // 0xA0 and 0x85 are blanks in some 8-bit code pages, never here.
    {"high_bytes_are_not_blanks",
     "a\xA0"
     "b\x85"
     "c\n",
     {},
     counted(1),
     0,
     {}},
    {"only_the_first_line_is_read", "one two\nthree four five\n", {}, counted(2), 0, {}},
    {"last_word_without_line_end", "Hello world", {}, counted(2), 0, {}},
    {"empty_input", "", {}, counted(0), 0, {}},
    {"line_of_1500_letters", std::string(1500, 'x') + "\n", {}, counted(1), 0, {}},
    {"word_starting_at_byte_999_is_counted_once",
     std::string(998, ' ') + "xyz\n",
     {},
     counted(1),
     0,
     {}},
    {"word_starting_at_byte_1000_is_not_read",
     std::string(999, ' ') + "xyz\n",
     {},
     counted(0),
     0,
     {}},
    // Words start at bytes 1, 3, ..., 999; the b at byte 1001 is never read.
    {"words_beyond_the_cut_are_not_counted", pairs(500) + "b\n", {}, counted(500), 0, {}},
};

class TokenTally : public ::testing::TestWithParam<Case> {};

TEST_P(TokenTally, Run)
{
    EXPECT_TRUE(harness::checkRun("token_tally", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, TokenTally, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
