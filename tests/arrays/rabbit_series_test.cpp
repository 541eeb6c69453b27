#include "harness/harness.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using harness::Case;

const std::string prompt = "请输入要生成的斐波那契数列项数n：";

std::string header(int n)
{
    return prompt + "斐波那契数列前" + std::to_string(n) + "项为：\n";
}

// Term k (from 1) of 1, 1, 2, ..., reduced modulo 2^32 and read as a signed
// 32-bit number, the way the program's int array holds it.
int term(int k)
{
    std::uint64_t a = 1;
    std::uint64_t b = 1;
    for (int i = 3; i <= k; i++) {
        std::uint64_t next = (a + b) % 4294967296u;
        a = b;
        b = next;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b));
}

// Terms first to last, each followed by a tab, a newline after every fifth.
std::string terms(int first, int last)
{
    std::string text;
    for (int k = first; k <= last; k++) {
        text += std::to_string(term(k)) + "\t";
        if (k % 5 == 0) {
            text += "\n";
        }
    }
    return text;
}

const std::string notPositive = prompt + "请输入正整数！\n";
const std::string tooMany = prompt + "项数不能超过100！\n";

const Case cases[] = {
    {"seven_terms_two_lines", "7\n", {}, header(7) + "1\t1\t2\t3\t5\t\n8\t13\t\n", 0, {}},
    {"ten_terms_end_with_an_empty_line",
     "10\n",
     {},
     header(10) + "1\t1\t2\t3\t5\t\n8\t13\t21\t34\t55\t\n\n",
     0,
     {}},
    {"one_term", "1\n", {}, header(1) + "1\t\n", 0, {}},
    {"two_terms", "2\n", {}, header(2) + "1\t1\t\n", 0, {}},
    {"five_terms_then_an_empty_line", "5\n", {}, header(5) + "1\t1\t2\t3\t5\t\n\n", 0, {}},
    {"term_46_is_the_last_exact_one",
     "46\n",
     {},
     header(46) + terms(1, 45) + "1836311903\t\n",
     0,
     {}},
    {"term_47_wraps", "47\n", {}, header(47) + terms(1, 45) + "1836311903\t-1323752223\t\n", 0, {}},
    {"one_hundred_terms_fill_the_array", "100\n", {}, header(100) + terms(1, 100) + "\n", 0, {}},
    {"count_without_line_end", "3", {}, header(3) + "1\t1\t2\t\n", 0, {}},
    {"zero_is_rejected", "0\n", {}, notPositive, 0, {}},
    {"negative_is_rejected", "-5\n", {}, notPositive, 0, {}},
    {"above_100_is_rejected", "101\n", {}, tooMany, 0, {}},
    {"int_max_is_rejected_as_too_many", "2147483647\n", {}, tooMany, 0, {}},
    // A positive count past the int range is a count above 100, however
    // large; 2^32 + 7 would wrap to 7 if it were taken modulo 2^32.
    {.name = "positive_number_beyond_int_is_too_many",
     .input = "4294967303\n",
     .output = tooMany,
     .tier = harness::Tier::robust,
     .description = "超出 int 范围的正数（2^32+7）也是“超过100”，不会回绕成 7"},
    {.name = "int_max_plus_one_is_too_many",
     .input = "2147483648\n",
     .output = tooMany,
     .tier = harness::Tier::robust,
     .description = "2147483648 比 int 的最大值大 1：仍然提示项数不能超过100"},
    {.name = "thirty_digits_are_too_many",
     .input = "123456789012345678901234567890\n",
     .output = tooMany,
     .tier = harness::Tier::robust,
     .description = "三十位的正数：提示项数不能超过100"},
    {.name = "negative_number_beyond_int_is_not_positive",
     .input = "-4294967303\n",
     .output = notPositive,
     .tier = harness::Tier::robust,
     .description = "超出 int 范围的负数：提示请输入正整数"},
    {"letters_are_rejected", "abc\n", {}, notPositive, 0, {}},
    {"empty_input_is_rejected", "", {}, notPositive, 0, {}},
};

class RabbitSeries : public ::testing::TestWithParam<Case> {};

TEST_P(RabbitSeries, Run)
{
    EXPECT_TRUE(harness::checkRun("rabbit_series", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, RabbitSeries, ::testing::ValuesIn(cases), harness::caseName);

// The expected tables above are built from term(); these values are worked
// out by hand: 2971215073 - 2^32 = -1323752223, and so on.
TEST(RabbitSeriesTerms, WrapModulo2To32)
{
    EXPECT_EQ(term(10), 55);
    EXPECT_EQ(term(46), 1836311903);
    EXPECT_EQ(term(47), -1323752223);
    EXPECT_EQ(term(48), 512559680);
    EXPECT_EQ(term(49), -811192543);
    EXPECT_EQ(term(100), -980107325);
}

TEST(RabbitSeriesTerms, TwentyFullLinesForOneHundred)
{
    std::string table = terms(1, 100);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 20);
    EXPECT_TRUE(table.ends_with("-980107325\t\n"));
}

} // namespace
