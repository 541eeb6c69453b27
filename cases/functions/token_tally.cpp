// The cases of token_tally, which the test suite and the self-check both run.
#include "cases/tables.h"
#include <string>

namespace cases {

namespace {

using cases::Case;

// Prompt and answer form one line because the prompt has no line end and the typed text is not
// part of the output. counted(2) ends in the digit 2 and a newline. Zero words is a normal answer
// here, so empty input expects counted(0) and not an error text.
std::string counted(int count)
{
    return "请输入一段文本（以回车结束）：文本中的单词数量：" + std::to_string(count) + "\n";
}

// Each pair is two bytes, so pairs(500) is 1000 bytes with its last word at byte 999 and a blank
// at byte 1000. That closing blank makes whatever is appended a word of its own: if the program
// read to byte 1001, the appended b would raise the count to 501.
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
    {.name = "two_words",
     .input = "Hello world\n",
     .output = counted(2),
     .description = "Hello world：2个单词"},
    {.name = "enter_alone",
     .input = "\n",
     .output = counted(0),
     .description = "只按回车：0个单词"},
    {.name = "blanks_only",
     .input = "   \n",
     .output = counted(0),
     .description = "只有空格：0个单词"},
    {.name = "blanks_and_tabs_around_and_between",
     .input = "  \t one  two\t\tthree   \n",
     .output = counted(3),
     .description = "前后和中间有空格、制表符：3个"},
    {.name = "repeated_blanks_are_one_gap",
     .input = "  a   b  \n",
     .output = counted(2),
     .description = "连续的空格只算一个间隔：2个"},
    {.name = "vertical_tab_and_form_feed_separate",
     .input = "a\vb\fc\n",
     .output = counted(3),
     .description = "垂直制表符和换页符也分隔单词：3个"},
    {.name = "ascii_punctuation_does_not_separate",
     .input = "a,b;c.d\n",
     .output = counted(1),
     .description = "a,b;c.d：标点不分隔，1个"},
    {.name = "hyphen_and_comma_inside_a_word",
     .input = "well-known,really\n",
     .output = counted(1),
     .description = "well-known,really：1个"},
    {.name = "chinese_words_split_by_a_space",
     .input = "你好 世界\n",
     .output = counted(2),
     .description = "“你好 世界”：2个"},
    {.name = "full_width_comma_does_not_separate",
     .input = "你好，世界\n",
     .output = counted(1),
     .description = "“你好，世界”（全角逗号）：1个"},
    {.name = "ideographic_space_does_not_separate",
     .input = "你好\u3000世界\n",
     .output = counted(1),
     .description = "全角空格不分隔：1个"},
    {.name = "chinese_sentence_is_one_word",
     .input = "今天天气很好，我们去公园散步吧！\n",
     .output = counted(1),
     .description = "没有ASCII空白的中文句子：1个"},
    // 0xA0 and 0x85 are blanks in some 8-bit code pages, never here.
    {.name = "high_bytes_are_not_blanks",
     .input = "a\xA0"
              "b\x85"
              "c\n",
     .output = counted(1),
     .description = "0xA0和0x85字节不是空白：1个"},
    {.name = "only_the_first_line_is_read",
     .input = "one two\nthree four five\n",
     .output = counted(2),
     .description = "输入两行：只数第一行，2个"},
    {.name = "last_word_without_line_end",
     .input = "Hello world",
     .inputEnds = true,
     .output = counted(2),
     .description = "最后没有换行：照样数，2个"},
    {.name = "empty_input",
     .inputEnds = true,
     .output = counted(0),
     .tier = cases::Tier::robust,
     .description = "什么都没输入：0个单词"},
    {.name = "line_of_1500_letters",
     .input = std::string(1500, 'x') + "\n",
     .output = counted(1),
     .description = "1500个字母的一行：1个"},
    {.name = "word_starting_at_byte_999_is_counted_once",
     .input = std::string(998, ' ') + "xyz\n",
     .output = counted(1),
     .description = "从第999个字节开始的单词：数1次"},
    {.name = "word_starting_at_byte_1000_is_not_read",
     .input = std::string(999, ' ') + "xyz\n",
     .output = counted(0),
     .description = "从第1000个字节开始的单词：读不到"},
    // Words start at bytes 1, 3, ..., 999; the b at byte 1001 is never read.
    {.name = "words_beyond_the_cut_are_not_counted",
     .input = pairs(500) + "b\n",
     .output = counted(500),
     .description = "超出前999字节的单词不算：500个"},
};

} // namespace

// Three rows pin the 999-byte limit from both sides. With 998 blanks before xyz only the x is
// read, and it still counts as a word; with 999 blanks nothing of the word is read and the count
// is 0. A limit of 998 would fail the first of these and give 499 for pairs(500), and a limit of
// 1000 would fail the second. The 1500-letter row adds that the rest of a cut line must not count
// as another word.
Program tokenTally()
{
    // readsConsole makes facts_main add reads-console to this program's line.
    return {.name = "token_tally",
            .topic = "functions",
            .readsConsole = true,
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
