#include "harness/harness.h"

namespace {

using harness::Case;

const std::string levelPrompt = "请输入会员等级（普通/银卡/金卡）：";
const std::string amountPrompt = "请输入消费金额（元）：";
const std::string salePrompt = "是否购买特价商品（y/n）：";
const std::string allPrompts = levelPrompt + amountPrompt + salePrompt;

std::string priced(const std::string &pay)
{
    return allPrompts + "实际支付金额：" + pay + "元\n";
}

const std::string levelRejected = allPrompts + "会员等级输入错误！\n";
const std::string saleRejected = allPrompts + "是否购买特价商品输入错误！\n";
const std::string amountRejected = levelPrompt + amountPrompt + "消费金额输入错误！\n";

// Prices worked out by hand in single precision: the amount is rounded to a
// float, multiplied by the double rate, rounded to a float again, and the
// reduction is a float subtraction. Exact ties at the third decimal are
// avoided, since the C runtimes may round them differently.
const Case prices[] = {
    {"plain_level_over_1000_takes_150_off", "普通\n1200\nn\n", {}, priced("1050.00"), 0, {}},
    {"silver_rate_then_60_off", "银卡\n1200\nn\n", {}, priced("930.00"), 0, {}},
    {"gold_rate_then_60_off", "金卡\n1200\nn\n", {}, priced("900.00"), 0, {}},
    {"special_offer_gets_the_rate_only", "金卡\n1200\ny\n", {}, priced("960.00"), 0, {}},
    {"capital_Y_is_special_offer", "金卡\n800\nY\n", {}, priced("640.00"), 0, {}},
    {"silver_special_offer", "银卡\n99.99\ny\n", {}, priced("89.99"), 0, {}},
    {"bound_1000_is_inclusive", "普通\n1000\nn\n", {}, priced("850.00"), 0, {}},
    {"just_below_1000_takes_60_off", "普通\n999.99\nn\n", {}, priced("939.99"), 0, {}},
    {"gold_level_price_exactly_1000", "金卡\n1250\nn\n", {}, priced("850.00"), 0, {}},
    {"level_price_exactly_500", "金卡\n625\nn\n", {}, priced("440.00"), 0, {}},
    {"level_price_450_takes_30_off", "银卡\n500\nn\n", {}, priced("420.00"), 0, {}},
    {"level_price_exactly_300", "金卡\n375\nn\n", {}, priced("270.00"), 0, {}},
    {"below_300_nothing_off", "普通\n299.99\nn\n", {}, priced("299.99"), 0, {}},
    // 333.33 * 0.9 is 299.99698 as a float: shown as 300.00 but below 300.
    {"level_price_just_below_300_shown_as_300", "银卡\n333.33\nN\n", {}, priced("300.00"), 0, {}},
    // 1111.12 * 0.9 is 1000.008 as a float.
    {"level_price_just_above_1000", "银卡\n1111.12\nn\n", {}, priced("850.01"), 0, {}},
    // 1111.1111 * 0.9 is 999.99998 in double, but 1000 once stored as a
    // float, and the stored price is the one tested against the bounds.
    {"level_price_rounds_up_to_1000_as_a_float",
     "银卡\n1111.1111\nn\n",
     {},
     priced("850.00"),
     0,
     {}},
    {"zero_amount", "普通\n0\nn\n", {}, priced("0.00"), 0, {}},
    {"negative_amount_gets_no_reduction", "普通\n-50\nn\n", {}, priced("-50.00"), 0, {}},
    {"negative_amount_gets_the_rate", "金卡\n-500\nn\n", {}, priced("-400.00"), 0, {}},
    {"exponent_form", "普通\n1.2e3\nn\n", {}, priced("1050.00"), 0, {}},
    {"plus_sign_and_fraction_only", "银卡\n+.5e3\nn\n", {}, priced("420.00"), 0, {}},
    // A float keeps about seven significant digits.
    {"large_amount_is_rounded_to_a_float",
     "普通\n1e15\ny\n",
     {},
     priced("999999986991104.00"),
     0,
     {}},
};

// What is typed after the first character of the answer stays unread, and
// the answers may share a line.
const Case reads[] = {
    {"only_the_first_letter_of_the_answer_counts", "普通\n100\nyes\n", {}, priced("100.00"), 0, {}},
    {"answers_on_one_line", "  金卡   1200\tn", {}, priced("900.00"), 0, {}},
    {"answer_right_after_the_amount", "普通\n100y\n", {}, priced("100.00"), 0, {}},
    {"blank_lines_before_the_answer", "普通\n100\n\n\n  n\n", {}, priced("100.00"), 0, {}},
    {"amount_of_62_characters",
     "普通\n" + std::string(58, '0') + "1200\nn\n",
     {},
     priced("1050.00"),
     0,
     {}},
    {.name = "amount_of_63_characters",
     .input = "普通\n" + std::string(59, '0') + "1200\nn\n",
     .output = priced("1050.00"),
     .tier = harness::Tier::robust,
     .description = "金额前面有 59 个 0（共 63 个字符）：仍按 1200 计算"},
    {.name = "amount_of_10000_leading_zeros",
     .input = "普通\n" + std::string(10000, '0') + "1200\nn\n",
     .output = priced("1050.00"),
     .tier = harness::Tier::robust,
     .description = "金额前面有一万个 0：仍按 1200 计算"},
    // 16777217 = 2^24 + 1 lies halfway between the floats 16777216 and
    // 16777218 and goes to the even one; any bit more, even 200 places after
    // the point, makes 16777218 the nearest.
    {.name = "halfway_amount_goes_to_the_even_float",
     .input = "普通\n16777217\ny\n",
     .output = priced("16777216.00"),
     .tier = harness::Tier::robust,
     .description = "16777217 正好在两个 float 中间：取末位为偶数的 16777216"},
    {.name = "a_digit_far_behind_the_point_still_rounds",
     .input = "普通\n16777217." + std::string(200, '0') + "1\ny\n",
     .output = priced("16777218.00"),
     .tier = harness::Tier::robust,
     .description = "小数点后第 201 位的 1 也算数：比中点大，取 16777218"},
    // 1 and 130 zeros, times 10^-127; 0.(100 zeros)1 times 10^101.
    {.name = "long_integer_part_with_an_exponent",
     .input = "普通\n1" + std::string(130, '0') + "e-127\nn\n",
     .output = priced("850.00"),
     .tier = harness::Tier::robust,
     .description = "1 后面 130 个 0，再乘 10 的 -127 次方：就是 1000"},
    {.name = "long_fraction_with_an_exponent",
     .input = "普通\n0." + std::string(100, '0') + "1e101\ny\n",
     .output = priced("1.00"),
     .tier = harness::Tier::robust,
     .description = "0.（100 个 0）1 乘 10 的 101 次方：就是 1"},
};

const Case rejections[] = {
    {"unknown_level_special_offer", "金卡会员\n100\ny\n", {}, levelRejected, 0, {}},
    {"unknown_level_ordinary_goods", "钻石\n100\nn\n", {}, levelRejected, 0, {}},
    {"level_with_a_trailing_letter", "金卡1\n100\nn\n", {}, levelRejected, 0, {}},
    {"level_in_ascii", "putong\n100\nn\n", {}, levelRejected, 0, {}},
    {"level_longer_than_nine_bytes",
     "金卡金卡金卡金卡金卡金卡金卡金卡\n100\nn\n",
     {},
     levelRejected,
     0,
     {}},
    // strcmp would stop at the NUL and see 普通.
    {"level_with_a_nul_byte_inside",
     std::string("普通") + '\0' + "x\n100\nn\n",
     {},
     levelRejected,
     0,
     {}},
    {"level_of_exactly_nine_bytes", "金卡金卡x\n100\ny\n", {}, levelRejected, 0, {}},
    {"unknown_answer", "普通\n100\nx\n", {}, saleRejected, 0, {}},
    {"answer_is_judged_before_the_level", "钻石\n100\nx\n", {}, saleRejected, 0, {}},
    {"answer_as_a_chinese_word", "普通\n100\n是\n", {}, saleRejected, 0, {}},
    {"text_after_the_amount_is_the_answer", "普通\n100abc\n", {}, saleRejected, 0, {}},
    // "0x10" is 0 followed by the answer x: hexadecimal is not read.
    {"hexadecimal_amount_is_not_read", "普通\n0x10\ny\n", {}, saleRejected, 0, {}},
    {"letters_for_the_amount", "普通\nabc\nn\n", {}, amountRejected, 0, {}},
    {"sign_alone_for_the_amount", "普通\n- 5\nn\n", {}, amountRejected, 0, {}},
    {"point_alone_for_the_amount", "普通\n.\nn\n", {}, amountRejected, 0, {}},
    {"exponent_without_digits", "普通\n1e\nn\n", {}, amountRejected, 0, {}},
    {"infinity_is_not_an_amount", "普通\ninf\nn\n", {}, amountRejected, 0, {}},
    {"nan_is_not_an_amount", "普通\nnan\nn\n", {}, amountRejected, 0, {}},
    {"amount_too_large_for_a_float", "普通\n1e99\nn\n", {}, amountRejected, 0, {}},
    {"negative_amount_too_large_for_a_float", "普通\n-3.5e38\nn\n", {}, amountRejected, 0, {}},
};

const Case endOfInput[] = {
    {"nothing_typed", "", {}, levelPrompt + "会员等级输入错误！\n", 0, {}},
    {"only_blanks_typed", " \n\t\n", {}, levelPrompt + "会员等级输入错误！\n", 0, {}},
    {"input_ends_after_the_level", "普通\n", {}, amountRejected, 0, {}},
    {"input_ends_after_the_amount", "普通\n100\n", {}, saleRejected, 0, {}},
    {"input_ends_after_the_amount_without_a_newline", "普通 100", {}, saleRejected, 0, {}},
};

class MemberCheckout : public ::testing::TestWithParam<Case> {};

TEST_P(MemberCheckout, Run)
{
    EXPECT_TRUE(harness::checkRun("member_checkout", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Prices, MemberCheckout, ::testing::ValuesIn(prices), harness::caseName);
INSTANTIATE_TEST_SUITE_P(Reads, MemberCheckout, ::testing::ValuesIn(reads), harness::caseName);
INSTANTIATE_TEST_SUITE_P(Rejections, MemberCheckout, ::testing::ValuesIn(rejections),
                         harness::caseName);
INSTANTIATE_TEST_SUITE_P(EndOfInput, MemberCheckout, ::testing::ValuesIn(endOfInput),
                         harness::caseName);

// 0.125 is exact in binary and lies halfway between 0.12 and 0.13: "%.2f"
// is the runtime's own, and glibc rounds such a tie to even, msvcrt away
// from zero.
TEST(MemberCheckoutRuntime, ExactTieIsRoundedAsTheRuntimeDoes)
{
    const std::string pay = harness::settings().windows ? "0.13" : "0.12";
    EXPECT_TRUE(harness::checkRun(
        "member_checkout",
        {.name = "tie_at_the_third_decimal", .input = "普通\n0.125\ny\n", .output = priced(pay)}));
}

} // namespace
