// The cases of mirror_word, which the test suite and the self-check both run.
#include "cases/tables.h"
#include <algorithm>
#include <string>

namespace cases {

namespace {

using cases::Case;

// It has no line end, and typed input is not part of the expected output, so the answer follows on
// the same line. It must stay above tooLong, noWord and cases, whose initialisers read it:
// variables of one file are initialised in order of definition.
const std::string prompt = "请输入一个字符串：";

// Does no reversing: it wraps bytes that are already in their final order, so each row states its
// expected result itself.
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

// Takes the word by value, so the reversal in place works on a copy. It swaps single bytes, not
// characters, as the rows with Chinese text expect.
std::string backwards(std::string word)
{
    std::reverse(word.begin(), word.end());
    return word;
}

// This error and the next still begin with the prompt, since the program prints it before it
// reads.
const std::string tooLong = prompt + "输入的字符串过长！\n";
const std::string noWord = prompt + "输入错误！\n";

// The longest accepted word is 99 bytes; 100 is already too long. Rows set inputEnds where the
// input has to end for the program to finish: a word with no line end, or no word at all. In the
// mixed-text row the literal is split after \xC4 because a hex escape takes in all hex digits that
// follow, and the b and a would become part of it.
const Case cases[] = {
    {.name = "letters_reversed",
     .input = "hello\n",
     .output = reversed("olleh"),
     .description = "hello：反转为olleh"},
    {.name = "letters_and_digits_reversed",
     .input = "abc123\n",
     .output = reversed("321cba"),
     .description = "abc123：反转为321cba"},
    {.name = "only_the_first_word_is_read",
     .input = "hello world\n",
     .output = reversed("olleh"),
     .description = "hello world：只读第一个单词"},
    {.name = "one_byte_unchanged",
     .input = "a\n",
     .output = reversed("a"),
     .description = "一个字母a：不变"},
    {.name = "two_bytes_swapped",
     .input = "ab\n",
     .output = reversed("ba"),
     .description = "两个字母ab：变成ba"},
    {.name = "odd_length_keeps_the_middle",
     .input = "abcde\n",
     .output = reversed("edcba"),
     .description = "奇数长度abcde：中间的c不动"},
    {.name = "leading_blanks_and_empty_lines_skipped",
     .input = "  \t\n\n  hello\n",
     .output = reversed("olleh"),
     .description = "前面有空格和空行：跳过它们"},
    {.name = "word_without_line_end",
     .input = "xyz",
     .inputEnds = true,
     .output = reversed("zyx"),
     .description = "xyz后面没有换行：反转为zyx"},
    // 你好 is C4 E3 BA C3; reversed byte by byte it shows as 煤隳.
    {.name = "chinese_bytes_swap_within_characters",
     .input = "你好\n",
     .output = reversed("\xC3\xBA\xE3\xC4"),
     .description = "“你好”：按字节反转，显示成“煤隳”"},
    {.name = "mixed_text_reversed_by_bytes",
     .input = "ab你\n",
     .output = reversed("\xE3\xC4"
                        "ba"),
     .description = "“ab你”：按字节反转"},
    {.name = "ninety_nine_bytes_all_reversed",
     .input = letters(99) + "\n",
     .output = reversed(backwards(letters(99))),
     .description = "99个字节的单词：全部反转"},
    {.name = "one_hundred_bytes_are_too_long",
     .input = letters(100) + "\n",
     .output = tooLong,
     .tier = cases::Tier::robust,
     .description = "100个字节的单词：字符串过长"},
    {.name = "very_long_word_is_too_long",
     .input = letters(1500) + "\n",
     .output = tooLong,
     .tier = cases::Tier::robust,
     .description = "1500个字节的单词：字符串过长"},
    {.name = "empty_input",
     .inputEnds = true,
     .output = noWord,
     .tier = cases::Tier::robust,
     .description = "什么都没输入：输入错误"},
    {.name = "blanks_only",
     .input = "   \n\t\n",
     .inputEnds = true,
     .output = noWord,
     .tier = cases::Tier::robust,
     .description = "只有空格和空行：输入错误"},
};

} // namespace

// Lists no files, as the program works on console input alone.
Program mirrorWord()
{
    return {.name = "mirror_word",
            .topic = "functions",
            .readsConsole = true,
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
