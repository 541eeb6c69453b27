// The cases of rabbit_series, which the test suite and the self-check both run.
#include "cases/tables.h"
#include <algorithm>
#include <cstdint>
#include <string>

namespace cases {

namespace {

using cases::Case;

// Printed before anything is read, so it opens the expected output of accepted and rejected counts
// alike. It must be defined before the strings and the table that use it, since initialisation
// follows the order of definition.
const std::string prompt = "请输入要生成的斐波那契数列项数n：";

// n is the count the program prints back, so this line belongs only to accepted input, 1 to 100.
std::string header(int n)
{
    return prompt + "斐波那契数列前" + std::to_string(n) + "项为：\n";
}

// The program tests for a failed read and for n <= 0 in one condition, so letters, empty input, 0
// and negative counts share this answer.
const std::string notPositive = prompt + "请输入正整数！\n";
const std::string tooMany = prompt + "项数不能超过100！\n";

// The program prints a newline after every fifth term and one more at the end, so 5, 10 and 100
// terms finish with an empty line and 7 terms do not. The array has the same name as the
// namespace, but a name before :: is looked up among namespaces and types only, so cases::Tier
// still works.
const Case cases[] = {
    {.name = "seven_terms_two_lines",
     .input = "7\n",
     .output = header(7) + "1\t1\t2\t3\t5\t\n8\t13\t\n",
     .description = "7项：两行，第二行是8和13"},
    {.name = "ten_terms_end_with_an_empty_line",
     .input = "10\n",
     .output = header(10) + "1\t1\t2\t3\t5\t\n8\t13\t21\t34\t55\t\n\n",
     .description = "10项：正好两行，最后有一个空行"},
    {.name = "one_term",
     .input = "1\n",
     .output = header(1) + "1\t\n",
     .description = "1项：只有1"},
    {.name = "two_terms",
     .input = "2\n",
     .output = header(2) + "1\t1\t\n",
     .description = "2项：1和1"},
    {.name = "five_terms_then_an_empty_line",
     .input = "5\n",
     .output = header(5) + "1\t1\t2\t3\t5\t\n\n",
     .description = "5项：一整行，后面有一个空行"},
    {.name = "term_46_is_the_last_exact_one",
     .input = "46\n",
     .output = header(46) + fibonacciTerms(1, 45) + "1836311903\t\n",
     .description = "46项：最后一项1836311903仍准确"},
    {.name = "term_47_wraps",
     .input = "47\n",
     .output = header(47) + fibonacciTerms(1, 45) + "1836311903\t-1323752223\t\n",
     .description = "47项：第47项超出int，回绕成负数"},
    {.name = "one_hundred_terms_fill_the_array",
     .input = "100\n",
     .output = header(100) + fibonacciTerms(1, 100) + "\n",
     .description = "100项：二十整行，正好装满数组"},
    {.name = "count_without_line_end",
     .input = "3",
     .inputEnds = true,
     .output = header(3) + "1\t1\t2\t\n",
     .description = "3后面没有换行：照常输出3项"},
    {.name = "zero_is_rejected",
     .input = "0\n",
     .output = notPositive,
     .description = "0：请输入正整数"},
    {.name = "negative_is_rejected",
     .input = "-5\n",
     .output = notPositive,
     .description = "负数-5：请输入正整数"},
    {.name = "above_100_is_rejected",
     .input = "101\n",
     .output = tooMany,
     .tier = cases::Tier::robust,
     .description = "101：项数不能超过100"},
    {.name = "int_max_is_rejected_as_too_many",
     .input = "2147483647\n",
     .output = tooMany,
     .tier = cases::Tier::robust,
     .description = "2147483647：项数不能超过100"},
    // A positive count past the int range is a count above 100, however
    // large; 2^32 + 7 would wrap to 7 if it were taken modulo 2^32.
    {.name = "positive_number_beyond_int_is_too_many",
     .input = "4294967303\n",
     .output = tooMany,
     .tier = cases::Tier::robust,
     .description = "超出 int 范围的正数（2^32+7）也是“超过100”，不会回绕成 7"},
    {.name = "int_max_plus_one_is_too_many",
     .input = "2147483648\n",
     .output = tooMany,
     .tier = cases::Tier::robust,
     .description = "2147483648 比 int 的最大值大 1：仍然提示项数不能超过100"},
    {.name = "thirty_digits_are_too_many",
     .input = "123456789012345678901234567890\n",
     .output = tooMany,
     .tier = cases::Tier::robust,
     .description = "三十位的正数：提示项数不能超过100"},
    {.name = "negative_number_beyond_int_is_not_positive",
     .input = "-4294967303\n",
     .output = notPositive,
     .tier = cases::Tier::robust,
     .description = "超出 int 范围的负数：提示请输入正整数"},
    {.name = "letters_are_rejected",
     .input = "abc\n",
     .output = notPositive,
     .tier = cases::Tier::robust,
     .description = "输入字母：请输入正整数"},
    {.name = "empty_input_is_rejected",
     .inputEnds = true,
     .output = notPositive,
     .tier = cases::Tier::robust,
     .description = "什么都没输入：请输入正整数"},
};

} // namespace

// Term k (from 1) of 1, 1, 2, ..., reduced modulo 2^32 and read as a signed
// 32-bit number, the way the program's int array holds it.
int fibonacciTerm(int k)
{
    // After each pass b is term i and a the term before it. For k = 1 and k = 2 the loop does not
    // run and b is already the answer.
    std::uint64_t a = 1;
    std::uint64_t b = 1;
    for (int i = 3; i <= k; i++) {
        // Both values are below 2^32, so their sum cannot overflow 64 bits. The reduction first
        // changes something at term 48: 4807526976 becomes 512559680.
        std::uint64_t next = (a + b) % 4294967296u;
        a = b;
        b = next;
    }
    // b fits in 32 bits unsigned, so the first cast loses nothing and the second reads the same
    // bits as signed. Term 47 is 2971215073, which becomes 2971215073 - 4294967296 = -1323752223.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b));
}

// Terms first to last, each followed by a tab, a newline after every fifth.
std::string fibonacciTerms(int first, int last)
{
    std::string text;
    // k is the place in the whole series, so line breaks do not depend on where the piece starts:
    // terms 1 to 45 end with a newline and term 46 begins a new line. If first is above last, the
    // text is empty.
    for (int k = first; k <= last; k++) {
        text += std::to_string(fibonacciTerm(k)) + "\t";
        if (k % 5 == 0) {
            text += "\n";
        }
    }
    // The program's closing newline is not part of this text; the rows add it themselves.
    return text;
}

// Copies the table into a new Program, so changes made by a caller do not reach the table.
Program rabbitSeries()
{
    return {.name = "rabbit_series",
            .topic = "arrays",
            .readsConsole = true,
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
