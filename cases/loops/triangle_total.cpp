// The cases of triangle_total, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// Must be defined before the error text and the table, which are built from it at program start in
// the order written here.
const std::string prompt = "请输入正整数n：";
// Only input that cannot be read as an int expects this. -2147483648 is still an int and expects
// the sum 0; -2147483649, one lower, expects the rejection.
const std::string rejected = prompt + "输入错误！\n";

// The sum is given as text, so a wrapped value stands in the row as it must be printed. n is
// echoed unchanged, even when negative: "-10" gives 1到-10的累加和为：0 after the prompt.
std::string sumLine(const std::string &n, const std::string &sum)
{
    return prompt + "1到" + n + "的累加和为：" + sum + "\n";
}

// Sums past the int range are expected to wrap modulo 2^32. For 65536 the true sum is 65536 *
// 65537 / 2 = 2147516416, and less 4294967296 that is -2147450880. The row for the largest int
// also needs a loop that can stop there, as an int counter cannot step beyond it.
const Case cases[] = {
    {.name = "zero_gives_0",
     .input = "0\n",
     .output = sumLine("0", "0"),
     .description = "0：累加和为0（循环不执行）"},
    {.name = "negative_gives_0",
     .input = "-10\n",
     .output = sumLine("-10", "0"),
     .description = "负数-10：累加和为0"},
    {.name = "smallest_int_gives_0",
     .input = "-2147483648\n",
     .output = sumLine("-2147483648", "0"),
     .description = "-2147483648：累加和为0"},
    {.name = "one", .input = "1\n", .output = sumLine("1", "1"), .description = "1：累加和为1"},
    {.name = "one_hundred",
     .input = "100\n",
     .output = sumLine("100", "5050"),
     .description = "100：累加和为5050"},
    // 65535 * 65536 / 2 = 2147450880 still fits; the next sum does not.
    {.name = "largest_exact_sum",
     .input = "65535\n",
     .output = sumLine("65535", "2147450880"),
     .description = "65535：最大的准确和2147450880"},
    {.name = "wraps_to_negative",
     .input = "65536\n",
     .output = sumLine("65536", "-2147450880"),
     .description = "65536：超出int，回绕成负数"},
    // 5000050000 - 4294967296 = 705082704.
    {.name = "wraps_past_a_whole_turn",
     .input = "100000\n",
     .output = sumLine("100000", "705082704"),
     .description = "100000：回绕一整圈后为705082704"},
    // 2147483647 * 2147483648 / 2 = 2^61 - 2^30, which is -2^30 modulo 2^32.
    {.name = "largest_int_ends",
     .input = "2147483647\n",
     .output = sumLine("2147483647", "-1073741824"),
     .tier = cases::Tier::robust,
     .description = "2147483647：循环能结束，和为-1073741824",
     // 2.3 s of processor time at -O0 on the benchmark's machine (0.6 s at -O2).
     .courseSeconds = 2.3},
    {.name = "letters_are_rejected",
     .input = "ten\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "输入字母：输入错误"},
    {.name = "no_input_is_rejected",
     .inputEnds = true,
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "什么都没输入：输入错误"},
    {.name = "number_below_int_range_is_rejected",
     .input = "-2147483649\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "-2147483649超出int：输入错误"},
};

} // namespace

// The array's begin and end give the rows, in the order in which they are written above.
Program triangleTotal()
{
    return {.name = "triangle_total",
            .topic = "loops",
            .readsConsole = true,
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
