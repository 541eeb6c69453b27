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
    {.name = "plain_level_over_1000_takes_150_off",
     .input = "普通\n1200\nn\n",
     .output = priced("1050.00"),
     .description = "普通 1200 n：满1000减150，付1050.00"},
    {.name = "silver_rate_then_60_off",
     .input = "银卡\n1200\nn\n",
     .output = priced("930.00"),
     .description = "银卡 1200 n：9折得1080，减60付930.00"},
    {.name = "gold_rate_then_60_off",
     .input = "金卡\n1200\nn\n",
     .output = priced("900.00"),
     .description = "金卡 1200 n：8折得960，减60付900.00"},
    {.name = "special_offer_gets_the_rate_only",
     .input = "金卡\n1200\ny\n",
     .output = priced("960.00"),
     .description = "金卡 1200 y：特价只打折，付960.00"},
    {.name = "capital_Y_is_special_offer",
     .input = "金卡\n800\nY\n",
     .output = priced("640.00"),
     .description = "金卡 800 Y：大写Y也是特价，付640.00"},
    {.name = "silver_special_offer",
     .input = "银卡\n99.99\ny\n",
     .output = priced("89.99"),
     .description = "银卡 99.99 y：付89.99"},
    {.name = "bound_1000_is_inclusive",
     .input = "普通\n1000\nn\n",
     .output = priced("850.00"),
     .description = "普通 1000 n：正好1000也减150，付850.00"},
    {.name = "just_below_1000_takes_60_off",
     .input = "普通\n999.99\nn\n",
     .output = priced("939.99"),
     .description = "普通 999.99 n：减60，付939.99"},
    {.name = "gold_level_price_exactly_1000",
     .input = "金卡\n1250\nn\n",
     .output = priced("850.00"),
     .description = "金卡 1250 n：折后正好1000，付850.00"},
    {.name = "level_price_exactly_500",
     .input = "金卡\n625\nn\n",
     .output = priced("440.00"),
     .description = "金卡 625 n：折后正好500，付440.00"},
    {.name = "level_price_450_takes_30_off",
     .input = "银卡\n500\nn\n",
     .output = priced("420.00"),
     .description = "银卡 500 n：折后450减30，付420.00"},
    {.name = "level_price_exactly_300",
     .input = "金卡\n375\nn\n",
     .output = priced("270.00"),
     .description = "金卡 375 n：折后正好300，付270.00"},
    {.name = "below_300_nothing_off",
     .input = "普通\n299.99\nn\n",
     .output = priced("299.99"),
     .description = "普通 299.99 n：不满300不减，付299.99"},
    // 333.33 * 0.9 is 299.99698 as a float: shown as 300.00 but below 300.
    {.name = "level_price_just_below_300_shown_as_300",
     .input = "银卡\n333.33\nN\n",
     .output = priced("300.00"),
     .description = "银卡 333.33 N：折后略低于300，不减"},
    // 1111.12 * 0.9 is 1000.008 as a float.
    {.name = "level_price_just_above_1000",
     .input = "银卡\n1111.12\nn\n",
     .output = priced("850.01"),
     .description = "银卡 1111.12 n：折后略高于1000，付850.01"},
    // 1111.1111 * 0.9 is 999.99998 in double, but 1000 once stored as a
    // float, and the stored price is the one tested against the bounds.
    {.name = "level_price_rounds_up_to_1000_as_a_float",
     .input = "银卡\n1111.1111\nn\n",
     .output = priced("850.00"),
     .description = "银卡 1111.1111 n：float折后为1000"},
    {.name = "zero_amount",
     .input = "普通\n0\nn\n",
     .output = priced("0.00"),
     .description = "普通 0 n：付0.00"},
    {.name = "negative_amount_gets_no_reduction",
     .input = "普通\n-50\nn\n",
     .output = priced("-50.00"),
     .description = "普通 -50 n：负数金额不减，付-50.00"},
    {.name = "negative_amount_gets_the_rate",
     .input = "金卡\n-500\nn\n",
     .output = priced("-400.00"),
     .description = "金卡 -500 n：负数也打8折，付-400.00"},
    {.name = "exponent_form",
     .input = "普通\n1.2e3\nn\n",
     .output = priced("1050.00"),
     .description = "金额写成1.2e3：按1200计算"},
    {.name = "plus_sign_and_fraction_only",
     .input = "银卡\n+.5e3\nn\n",
     .output = priced("420.00"),
     .description = "金额写成+.5e3：按500计算"},
    // A float keeps about seven significant digits.
    {.name = "large_amount_is_rounded_to_a_float",
     .input = "普通\n1e15\ny\n",
     .output = priced("999999986991104.00"),
     .description = "金额1e15：按float的精度显示"},
};

// What is typed after the first character of the answer stays unread, and
// the answers may share a line.
const Case reads[] = {
    {.name = "only_the_first_letter_of_the_answer_counts",
     .input = "普通\n100\nyes\n",
     .output = priced("100.00"),
     .description = "回答yes：只看第一个字母y"},
    {.name = "answers_on_one_line",
     .input = "  金卡   1200\tn",
     .output = priced("900.00"),
     .description = "三个回答写在一行：照常计算"},
    {.name = "answer_right_after_the_amount",
     .input = "普通\n100y\n",
     .output = priced("100.00"),
     .description = "100y连写：金额100，回答y"},
    {.name = "blank_lines_before_the_answer",
     .input = "普通\n100\n\n\n  n\n",
     .output = priced("100.00"),
     .description = "回答前有空行和空格：跳过它们"},
    {.name = "amount_of_62_characters",
     .input = "普通\n" + std::string(58, '0') + "1200\nn\n",
     .output = priced("1050.00"),
     .tier = harness::Tier::robust,
     .description = "62个字符长的金额：仍能读入"},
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
    {.name = "unknown_level_special_offer",
     .input = "金卡会员\n100\ny\n",
     .output = levelRejected,
     .description = "等级“金卡会员”：会员等级输入错误"},
    {.name = "unknown_level_ordinary_goods",
     .input = "钻石\n100\nn\n",
     .output = levelRejected,
     .description = "等级“钻石”：会员等级输入错误"},
    {.name = "level_with_a_trailing_letter",
     .input = "金卡1\n100\nn\n",
     .output = levelRejected,
     .description = "等级“金卡1”：会员等级输入错误"},
    {.name = "level_in_ascii",
     .input = "putong\n100\nn\n",
     .output = levelRejected,
     .description = "等级写拼音putong：会员等级输入错误"},
    {.name = "level_longer_than_nine_bytes",
     .input = "金卡金卡金卡金卡金卡金卡金卡金卡\n100\nn\n",
     .output = levelRejected,
     .tier = harness::Tier::robust,
     .description = "等级超过9个字节：会员等级输入错误"},
    // strcmp would stop at the NUL and see 普通.
    {.name = "level_with_a_nul_byte_inside",
     .input = std::string("普通") + '\0' + "x\n100\nn\n",
     .output = levelRejected,
     .tier = harness::Tier::robust,
     .description = "等级里有NUL字节：会员等级输入错误"},
    {.name = "level_of_exactly_nine_bytes",
     .input = "金卡金卡x\n100\ny\n",
     .output = levelRejected,
     .description = "等级正好9个字节：会员等级输入错误"},
    {.name = "unknown_answer",
     .input = "普通\n100\nx\n",
     .output = saleRejected,
     .description = "回答x：特价商品输入错误"},
    {.name = "answer_is_judged_before_the_level",
     .input = "钻石\n100\nx\n",
     .output = saleRejected,
     .description = "钻石且回答x：只报特价商品输入错误"},
    {.name = "answer_as_a_chinese_word",
     .input = "普通\n100\n是\n",
     .output = saleRejected,
     .description = "回答“是”：特价商品输入错误"},
    {.name = "text_after_the_amount_is_the_answer",
     .input = "普通\n100abc\n",
     .output = saleRejected,
     .description = "金额100abc：a成了回答，输入错误"},
    // "0x10" is 0 followed by the answer x: hexadecimal is not read.
    {.name = "hexadecimal_amount_is_not_read",
     .input = "普通\n0x10\ny\n",
     .output = saleRejected,
     .tier = harness::Tier::robust,
     .description = "金额0x10：不按十六进制读，x成了回答"},
    {.name = "letters_for_the_amount",
     .input = "普通\nabc\nn\n",
     .output = amountRejected,
     .tier = harness::Tier::robust,
     .description = "金额是字母：消费金额输入错误"},
    {.name = "sign_alone_for_the_amount",
     .input = "普通\n- 5\nn\n",
     .output = amountRejected,
     .tier = harness::Tier::robust,
     .description = "金额只有负号：消费金额输入错误"},
    {.name = "point_alone_for_the_amount",
     .input = "普通\n.\nn\n",
     .output = amountRejected,
     .tier = harness::Tier::robust,
     .description = "金额只有小数点：消费金额输入错误"},
    {.name = "exponent_without_digits",
     .input = "普通\n1e\nn\n",
     .output = amountRejected,
     .tier = harness::Tier::robust,
     .description = "金额1e：消费金额输入错误"},
    {.name = "infinity_is_not_an_amount",
     .input = "普通\ninf\nn\n",
     .output = amountRejected,
     .tier = harness::Tier::robust,
     .description = "金额inf：消费金额输入错误"},
    {.name = "nan_is_not_an_amount",
     .input = "普通\nnan\nn\n",
     .output = amountRejected,
     .tier = harness::Tier::robust,
     .description = "金额nan：消费金额输入错误"},
    {.name = "amount_too_large_for_a_float",
     .input = "普通\n1e99\nn\n",
     .output = amountRejected,
     .tier = harness::Tier::robust,
     .description = "金额1e99超出float：消费金额输入错误"},
    {.name = "negative_amount_too_large_for_a_float",
     .input = "普通\n-3.5e38\nn\n",
     .output = amountRejected,
     .tier = harness::Tier::robust,
     .description = "金额-3.5e38超出float：消费金额输入错误"},
};

const Case endOfInput[] = {
    {.name = "nothing_typed",
     .output = levelPrompt + "会员等级输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "什么都没输入：会员等级输入错误"},
    {.name = "only_blanks_typed",
     .input = " \n\t\n",
     .output = levelPrompt + "会员等级输入错误！\n",
     .tier = harness::Tier::robust,
     .description = "只有空白：会员等级输入错误"},
    {.name = "input_ends_after_the_level",
     .input = "普通\n",
     .output = amountRejected,
     .tier = harness::Tier::robust,
     .description = "输完等级就结束：消费金额输入错误"},
    {.name = "input_ends_after_the_amount",
     .input = "普通\n100\n",
     .output = saleRejected,
     .tier = harness::Tier::robust,
     .description = "输完金额就结束：特价商品输入错误"},
    {.name = "input_ends_after_the_amount_without_a_newline",
     .input = "普通 100",
     .output = saleRejected,
     .tier = harness::Tier::robust,
     .description = "“普通 100”后无换行就结束：特价商品输入错误"},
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
    EXPECT_TRUE(harness::checkRun("member_checkout",
                                  {.name = "tie_at_the_third_decimal",
                                   .input = "普通\n0.125\ny\n",
                                   .output = priced(pay),
                                   .tier = harness::Tier::robust,
                                   .description = "金额0.125：两位小数的进位由运行库决定"}));
}

} // namespace
