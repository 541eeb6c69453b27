#include "harness/harness.h"

namespace {

using harness::Case;

const std::string numbersPrompt = "请输入两个整数：";
const std::string bothPrompts = numbersPrompt + "请选择运算：0-加 1-减 2-乘 3-除：";

Case run(const char *name, const char *input, const std::string &output)
{
    return Case{name, input, {}, output, 0, {}};
}

const Case cases[] = {
    run("add_7_2", "7 2\n0\n", bothPrompts + "结果：9\n"),
    run("subtract_7_2", "7 2\n1\n", bothPrompts + "结果：5\n"),
    run("multiply_7_2", "7 2\n2\n", bothPrompts + "结果：14\n"),
    run("divide_7_2_drops_the_remainder", "7 2\n3\n", bothPrompts + "结果：3\n"),
    run("choice_4_is_invalid", "7 2\n4\n", bothPrompts + "无效选择\n"),
    run("choice_minus_1_is_invalid", "7 2\n-1\n", bothPrompts + "无效选择\n"),
    run("large_choice_is_invalid", "7 2\n2147483647\n", bothPrompts + "无效选择\n"),

    // Truncation toward zero, whichever operand is negative.
    run("negative_dividend_truncates_toward_zero", "-7 2\n3\n", bothPrompts + "结果：-3\n"),
    run("negative_divisor_truncates_toward_zero", "7 -2\n3\n", bothPrompts + "结果：-3\n"),
    run("both_negative_gives_positive_quotient", "-7 -2\n3\n", bothPrompts + "结果：3\n"),

    // Only division refuses a zero b, and then writes no result line.
    run("divide_by_zero_is_refused", "7 0\n3\n", bothPrompts + "错误：除数不能为0\n"),
    run("zero_b_is_ordinary_for_multiply", "7 0\n2\n", bothPrompts + "结果：0\n"),
    run("zero_b_is_ordinary_for_subtract", "7 0\n1\n", bothPrompts + "结果：7\n"),
    run("zero_dividend_gives_0", "0 5\n3\n", bothPrompts + "结果：0\n"),

    // 32-bit wrap-around, without a fault.
    run("sum_wraps_past_the_largest", "2147483647 1\n0\n", bothPrompts + "结果：-2147483648\n"),
    run("difference_wraps_past_the_smallest", "-2147483648 1\n1\n",
        bothPrompts + "结果：2147483647\n"),
    run("product_65536_squared_wraps_to_0", "65536 65536\n2\n", bothPrompts + "结果：0\n"),
    run("product_wraps_to_negative", "65536 32768\n2\n", bothPrompts + "结果：-2147483648\n"),
    run("smallest_divided_by_minus_1_wraps", "-2147483648 -1\n3\n",
        bothPrompts + "结果：-2147483648\n"),
    run("smallest_divided_by_1", "-2147483648 1\n3\n", bothPrompts + "结果：-2147483648\n"),

    // The numbers are tokens: any blanks or line ends between them.
    run("one_number_per_line", "7\n2\n3\n", bothPrompts + "结果：3\n"),
    run("all_on_one_line_without_newline", "  7\t2 0", bothPrompts + "结果：9\n"),

    // A read that converts nothing, or a number outside the int range, is
    // reported right after the prompts written so far.
    run("letters_for_a", "abc\n", numbersPrompt + "输入错误！\n"),
    run("letters_for_b", "7 x\n", numbersPrompt + "输入错误！\n"),
    run("decimal_point_stops_b", "7.5 2\n0\n", numbersPrompt + "输入错误！\n"),
    run("no_input_at_all", "", numbersPrompt + "输入错误！\n"),
    run("input_ends_after_a", "7", numbersPrompt + "输入错误！\n"),
    run("input_ends_before_choice", "7 2\n", bothPrompts + "输入错误！\n"),
    run("letters_for_choice", "7 2\nq\n", bothPrompts + "输入错误！\n"),
    run("a_above_the_int_range", "2147483648 1\n0\n", numbersPrompt + "输入错误！\n"),
    run("b_below_the_int_range", "1 -2147483649\n0\n", numbersPrompt + "输入错误！\n"),
    run("choice_above_the_int_range", "7 2\n4294967296\n", bothPrompts + "输入错误！\n"),
};

class ArithMenu : public ::testing::TestWithParam<Case> {};

TEST_P(ArithMenu, Run)
{
    EXPECT_TRUE(harness::checkRun("arith_menu", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, ArithMenu, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
