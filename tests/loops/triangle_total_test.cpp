#include "harness/harness.h"

namespace {

using harness::Case;

const std::string prompt = "请输入正整数n：";

Case total(const char *name, const std::string &n, const std::string &sum)
{
    return {name, n + "\n", {}, prompt + "1到" + n + "的累加和为：" + sum + "\n", 0, {}};
}

const Case cases[] = {
    total("zero_gives_0", "0", "0"),
    total("negative_gives_0", "-10", "0"),
    total("smallest_int_gives_0", "-2147483648", "0"),
    total("one", "1", "1"),
    total("one_hundred", "100", "5050"),
    // 65535 * 65536 / 2 = 2147450880 still fits; the next sum does not.
    total("largest_exact_sum", "65535", "2147450880"),
    total("wraps_to_negative", "65536", "-2147450880"),
    // 5000050000 - 4294967296 = 705082704.
    total("wraps_past_a_whole_turn", "100000", "705082704"),
    // 2147483647 * 2147483648 / 2 = 2^61 - 2^30, which is -2^30 modulo 2^32.
    total("largest_int_ends", "2147483647", "-1073741824"),
    {"letters_are_rejected", "ten\n", {}, prompt + "输入错误！\n", 0, {}},
    {"no_input_is_rejected", "", {}, prompt + "输入错误！\n", 0, {}},
    {"number_below_int_range_is_rejected", "-2147483649\n", {}, prompt + "输入错误！\n", 0, {}},
};

class TriangleTotal : public ::testing::TestWithParam<Case> {};

TEST_P(TriangleTotal, Run)
{
    EXPECT_TRUE(harness::checkRun("triangle_total", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, TriangleTotal, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
