// The cases of arith_menu, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using harness::Case;

// What a run has written when reading a or b fails: the first prompt, with no newline, so the
// error text follows on the same line. It must stay above bothPrompts, which copies it, because
// the constants of one file are initialized from top to bottom.
const std::string numbersPrompt = "请输入两个整数：";
// What a run has written once both numbers are read. The choice of constant in a row thus also
// states how far the dialogue got: "7 x" stops before the second prompt, while "7 2" with no
// choice stops after it. Division by zero is expected after both prompts, since b is refused only
// once the choice is known to be 3.
const std::string bothPrompts = numbersPrompt + "请选择运算：0-加 1-减 2-乘 3-除：";

// A field that a row leaves out keeps its default from Case, and the designators must follow the
// order in which Case declares its members. The wrap-around results are the low 32 bits read as a
// signed number: 65536 * 32768 is 2^31 and becomes -2147483648, while 65536 * 65536 is 2^32 and
// becomes 0. The choice 4294967296 is also 2^32, so a program that merely cut it to 32 bits would
// take it for 0 and add; the row expects an input error instead. In "7.5 2" the 7 is read as a,
// and the point left behind makes b fail.
const Case cases[] = {
    {.name = "add_7_2",
     .input = "7 2\n0\n",
     .output = bothPrompts + "结果：9\n",
     .description = "7和2，选0（加）：结果9"},
    {.name = "subtract_7_2",
     .input = "7 2\n1\n",
     .output = bothPrompts + "结果：5\n",
     .description = "7和2，选1（减）：结果5"},
    {.name = "multiply_7_2",
     .input = "7 2\n2\n",
     .output = bothPrompts + "结果：14\n",
     .description = "7和2，选2（乘）：结果14"},
    {.name = "divide_7_2_drops_the_remainder",
     .input = "7 2\n3\n",
     .output = bothPrompts + "结果：3\n",
     .description = "7和2，选3（除）：结果3，舍去余数"},
    {.name = "choice_4_is_invalid",
     .input = "7 2\n4\n",
     .output = bothPrompts + "无效选择\n",
     .description = "选4：无效选择"},
    {.name = "choice_minus_1_is_invalid",
     .input = "7 2\n-1\n",
     .output = bothPrompts + "无效选择\n",
     .description = "选-1：无效选择"},
    {.name = "large_choice_is_invalid",
     .input = "7 2\n2147483647\n",
     .output = bothPrompts + "无效选择\n",
     .description = "选2147483647：无效选择"},

    // Truncation toward zero, whichever operand is negative.
    {.name = "negative_dividend_truncates_toward_zero",
     .input = "-7 2\n3\n",
     .output = bothPrompts + "结果：-3\n",
     .description = "-7除以2：结果-3（向零取整）"},
    {.name = "negative_divisor_truncates_toward_zero",
     .input = "7 -2\n3\n",
     .output = bothPrompts + "结果：-3\n",
     .description = "7除以-2：结果-3"},
    {.name = "both_negative_gives_positive_quotient",
     .input = "-7 -2\n3\n",
     .output = bothPrompts + "结果：3\n",
     .description = "-7除以-2：结果3"},

    // Only division refuses a zero b, and then writes no result line.
    {.name = "divide_by_zero_is_refused",
     .input = "7 0\n3\n",
     .output = bothPrompts + "错误：除数不能为0\n",
     .description = "7除以0：除数不能为0，没有结果行"},
    {.name = "zero_b_is_ordinary_for_multiply",
     .input = "7 0\n2\n",
     .output = bothPrompts + "结果：0\n",
     .description = "7乘0：结果0"},
    {.name = "zero_b_is_ordinary_for_subtract",
     .input = "7 0\n1\n",
     .output = bothPrompts + "结果：7\n",
     .description = "7减0：结果7"},
    {.name = "zero_dividend_gives_0",
     .input = "0 5\n3\n",
     .output = bothPrompts + "结果：0\n",
     .description = "0除以5：结果0"},

    // 32-bit wrap-around, without a fault.
    {.name = "sum_wraps_past_the_largest",
     .input = "2147483647 1\n0\n",
     .output = bothPrompts + "结果：-2147483648\n",
     .description = "2147483647加1：回绕成-2147483648"},
    {.name = "difference_wraps_past_the_smallest",
     .input = "-2147483648 1\n1\n",
     .output = bothPrompts + "结果：2147483647\n",
     .description = "-2147483648减1：回绕成2147483647"},
    {.name = "product_65536_squared_wraps_to_0",
     .input = "65536 65536\n2\n",
     .output = bothPrompts + "结果：0\n",
     .description = "65536乘65536：回绕成0"},
    {.name = "product_wraps_to_negative",
     .input = "65536 32768\n2\n",
     .output = bothPrompts + "结果：-2147483648\n",
     .description = "65536乘32768：回绕成-2147483648"},
    {.name = "smallest_divided_by_minus_1_wraps",
     .input = "-2147483648 -1\n3\n",
     .output = bothPrompts + "结果：-2147483648\n",
     .tier = harness::Tier::robust,
     .description = "-2147483648除以-1：结果-2147483648"},
    {.name = "smallest_divided_by_1",
     .input = "-2147483648 1\n3\n",
     .output = bothPrompts + "结果：-2147483648\n",
     .description = "-2147483648除以1：结果不变"},

    // The numbers are tokens: any blanks or line ends between them.
    {.name = "one_number_per_line",
     .input = "7\n2\n3\n",
     .output = bothPrompts + "结果：3\n",
     .description = "每个数单独一行：照常计算"},
    {.name = "all_on_one_line_without_newline",
     .input = "  7\t2 0",
     .output = bothPrompts + "结果：9\n",
     .description = "全写在一行且没有换行：照常计算"},

    // A read that converts nothing, or a number outside the int range, is
    // reported right after the prompts written so far.
    {.name = "letters_for_a",
     .input = "abc\n",
     .output = numbersPrompt + "输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "第一个数是字母：输入错误"},
    {.name = "letters_for_b",
     .input = "7 x\n",
     .output = numbersPrompt + "输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "第二个数是字母：输入错误"},
    {.name = "decimal_point_stops_b",
     .input = "7.5 2\n0\n",
     .output = numbersPrompt + "输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "7.5 2：读到小数点停下，输入错误"},
    {.name = "no_input_at_all",
     .output = numbersPrompt + "输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "什么都没输入：输入错误"},
    {.name = "input_ends_after_a",
     .input = "7",
     .output = numbersPrompt + "输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "只输入一个数就结束：输入错误"},
    {.name = "input_ends_before_choice",
     .input = "7 2\n",
     .output = bothPrompts + "输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "没有输入运算序号：输入错误"},
    {.name = "letters_for_choice",
     .input = "7 2\nq\n",
     .output = bothPrompts + "输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "运算序号是字母：输入错误"},
    {.name = "a_above_the_int_range",
     .input = "2147483648 1\n0\n",
     .output = numbersPrompt + "输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "第一个数超出int：输入错误"},
    {.name = "b_below_the_int_range",
     .input = "1 -2147483649\n0\n",
     .output = numbersPrompt + "输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "第二个数超出int：输入错误"},
    {.name = "choice_above_the_int_range",
     .input = "7 2\n4294967296\n",
     .output = bothPrompts + "输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "运算序号超出int：输入错误"},
};

} // namespace

// Hands out a copy of the rows in the order above, so a caller may change its list without
// touching the table. The strings in the rows are built during static initialization, so a static
// initializer in another source file must not call this: it could run before they exist.
std::vector<harness::Case> arithMenu()
{
    // Here cases is the array, which hides the enclosing namespace of the same name. The braces
    // still pick the constructor that takes two iterators, because a pointer to a Case does not
    // convert to a Case.
    return {std::begin(cases), std::end(cases)};
}

} // namespace cases
