// The cases of running_product, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// Stays first: the error text, factorialLine and through it the table all use it while the
// constants are being built.
const std::string prompt = "请输入正整数n：";
// Expected for text that is no number, for an input that ends at once and for a number outside
// int. Negative numbers are read normally and expect 1.
const std::string rejected = prompt + "输入错误！\n";

// Both numbers are passed as text, so the expected value is a literal in the row and is not
// computed by the same arithmetic that is being checked.
std::string factorialLine(const std::string &n, const std::string &value)
{
    return prompt + n + "的阶乘为：" + value + "\n";
}

// The wrapped results follow from the factors of two. 64! holds 32 + 16 + 8 + 4 + 2 + 1 = 63 of
// them, so only the top bit of 64 is left; 65 is odd and keeps it, 66 brings the 64th and the
// result is 0. From there each further factor leaves 0, up to the largest int. For 21 the value is
// 21! - 3 * 2^64. In "5.9" reading an int stops at the point, so 5 is used and echoed.
const Case cases[] = {
    {.name = "zero_gives_1",
     .input = "0\n",
     .output = factorialLine("0", "1"),
     .description = "0：阶乘为1（循环不执行）"},
    {.name = "negative_gives_1",
     .input = "-5\n",
     .output = factorialLine("-5", "1"),
     .description = "负数-5：阶乘为1"},
    {.name = "smallest_int_gives_1",
     .input = "-2147483648\n",
     .output = factorialLine("-2147483648", "1"),
     .description = "-2147483648：阶乘为1"},
    {.name = "one", .input = "1\n", .output = factorialLine("1", "1"), .description = "1：阶乘为1"},
    {.name = "five",
     .input = "5\n",
     .output = factorialLine("5", "120"),
     .description = "5：阶乘为120"},
    {.name = "twenty_is_the_largest_exact",
     .input = "20\n",
     .output = factorialLine("20", "2432902008176640000"),
     .description = "20：最大的准确值2432902008176640000"},
    // The low 64 bits of 21!, 25!, 64!, read as signed.
    {.name = "twenty_one_wraps",
     .input = "21\n",
     .output = factorialLine("21", "-4249290049419214848"),
     .description = "21：超出64位，回绕成负数"},
    {.name = "twenty_five_wraps_positive",
     .input = "25\n",
     .output = factorialLine("25", "7034535277573963776"),
     .description = "25：回绕后又是正数"},
    {.name = "sixty_four_leaves_only_the_sign_bit",
     .input = "64\n",
     .output = factorialLine("64", "-9223372036854775808"),
     .description = "64：只剩符号位，是最小的64位整数"},
    {.name = "sixty_five_too",
     .input = "65\n",
     .output = factorialLine("65", "-9223372036854775808"),
     .description = "65：同样是最小的64位整数"},
    {.name = "sixty_six_holds_64_factors_of_two",
     .input = "66\n",
     .output = factorialLine("66", "0"),
     .description = "66：含64个因子2，结果为0"},
    {.name = "one_thousand",
     .input = "1000\n",
     .output = factorialLine("1000", "0"),
     .description = "1000：结果为0"},
    {.name = "largest_int_ends",
     .input = "2147483647\n",
     .output = factorialLine("2147483647", "0"),
     .tier = cases::Tier::robust,
     .description = "2147483647：循环能结束，结果为0"},
    {.name = "decimal_reads_the_integer_part",
     .input = "5.9\n",
     .output = prompt + "5的阶乘为：120\n",
     .description = "5.9：只读整数5，阶乘为120"},
    {.name = "letters_are_rejected",
     .input = "n\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "输入字母：输入错误"},
    {.name = "no_input_is_rejected",
     .inputEnds = true,
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "什么都没输入：输入错误"},
    {.name = "number_above_int_range_is_rejected",
     .input = "2147483648\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "2147483648超出int：输入错误"},
};

} // namespace

// A row added to the array is picked up here without further change, as the range runs to its end.
Program runningProduct()
{
    return {.name = "running_product",
            .topic = "loops",
            .readsConsole = true,
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
