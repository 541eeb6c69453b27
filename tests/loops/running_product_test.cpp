#include "harness/harness.h"

namespace {

using harness::Case;

const std::string prompt = "请输入正整数n：";

Case product(const char *name, const std::string &n, const std::string &value)
{
    return {name, n + "\n", {}, prompt + n + "的阶乘为：" + value + "\n", 0, {}};
}

const Case cases[] = {
    product("zero_gives_1", "0", "1"),
    product("negative_gives_1", "-5", "1"),
    product("smallest_int_gives_1", "-2147483648", "1"),
    product("one", "1", "1"),
    product("five", "5", "120"),
    product("twenty_is_the_largest_exact", "20", "2432902008176640000"),
    // The low 64 bits of 21!, 25!, 64!, read as signed.
    product("twenty_one_wraps", "21", "-4249290049419214848"),
    product("twenty_five_wraps_positive", "25", "7034535277573963776"),
    product("sixty_four_leaves_only_the_sign_bit", "64", "-9223372036854775808"),
    product("sixty_five_too", "65", "-9223372036854775808"),
    product("sixty_six_holds_64_factors_of_two", "66", "0"),
    product("one_thousand", "1000", "0"),
    product("largest_int_ends", "2147483647", "0"),
    {"decimal_reads_the_integer_part", "5.9\n", {}, prompt + "5的阶乘为：120\n", 0, {}},
    {"letters_are_rejected", "n\n", {}, prompt + "输入错误！\n", 0, {}},
    {"no_input_is_rejected", "", {}, prompt + "输入错误！\n", 0, {}},
    {"number_above_int_range_is_rejected", "2147483648\n", {}, prompt + "输入错误！\n", 0, {}},
};

class RunningProduct : public ::testing::TestWithParam<Case> {};

TEST_P(RunningProduct, Run)
{
    EXPECT_TRUE(harness::checkRun("running_product", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, RunningProduct, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
