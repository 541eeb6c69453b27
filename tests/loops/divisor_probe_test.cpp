#include "harness/harness.h"

namespace {

using harness::Case;

const std::string prompt = "请输入正整数：";

Case prime(const char *name, const std::string &num)
{
    return {name, num + "\n", {}, prompt + num + "是素数\n", 0, {}};
}

Case notPrime(const char *name, const std::string &num)
{
    return {name, num + "\n", {}, prompt + num + "不是素数\n", 0, {}};
}

const Case cases[] = {
    prime("two_has_no_trial_divisor", "2"),
    prime("three_has_no_trial_divisor", "3"),
    notPrime("four", "4"),
    // The root itself is tried: squares of primes are caught.
    notPrime("nine_is_three_squared", "9"),
    notPrime("twenty_five_is_five_squared", "25"),
    notPrime("forty_nine_is_seven_squared", "49"),
    prime("ninety_seven", "97"),
    notPrime("one", "1"),
    notPrime("zero", "0"),
    notPrime("negative", "-7"),
    notPrime("smallest_int", "-2147483648"),
    prime("largest_int_is_prime", "2147483647"),
    // 46337 * 46337 = 2147117569, near the top of the range.
    notPrime("square_of_the_largest_prime_root", "2147117569"),
    notPrime("largest_even_int", "2147483646"),
    {"letters_are_rejected", "seven\n", {}, prompt + "输入错误！\n", 0, {}},
    {"no_input_is_rejected", "", {}, prompt + "输入错误！\n", 0, {}},
    {"number_above_int_range_is_rejected", "4294967297\n", {}, prompt + "输入错误！\n", 0, {}},
};

class DivisorProbe : public ::testing::TestWithParam<Case> {};

TEST_P(DivisorProbe, Run)
{
    EXPECT_TRUE(harness::checkRun("divisor_probe", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, DivisorProbe, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
