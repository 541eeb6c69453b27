#include "harness/harness.h"

namespace {

using harness::Case;

const std::string prompt = "请输入一个整数：";

const Case cases[] = {
    {"positive", "5\n", {}, prompt + "5是正数\n", 0, {}},
    {"one_is_positive", "1\n", {}, prompt + "1是正数\n", 0, {}},
    {"negative", "-3\n", {}, prompt + "-3是负数\n", 0, {}},
    {"minus_one_is_negative", "-1\n", {}, prompt + "-1是负数\n", 0, {}},
    {"zero", "0\n", {}, prompt + "输入的数是0\n", 0, {}},
    {"minus_zero_is_zero", "-0\n", {}, prompt + "输入的数是0\n", 0, {}},
    {"largest_int", "2147483647\n", {}, prompt + "2147483647是正数\n", 0, {}},
    {"smallest_int", "-2147483648\n", {}, prompt + "-2147483648是负数\n", 0, {}},
    // The number is printed as read, not as typed.
    {"plus_sign_and_leading_zeros", "+007\n", {}, prompt + "7是正数\n", 0, {}},
    {"fraction_is_cut_off", "-2.9\n", {}, prompt + "-2是负数\n", 0, {}},
    {"fraction_of_zero_is_zero", "0.7\n", {}, prompt + "输入的数是0\n", 0, {}},
    {"no_newline_after_the_number", "42", {}, prompt + "42是正数\n", 0, {}},
};

// What cannot be read as an int is rejected; a number beyond the int range
// is never wrapped into it.
const Case rejections[] = {
    {"one_beyond_the_largest_int", "2147483648\n", {}, prompt + "输入错误！\n", 0, {}},
    {"one_beyond_the_smallest_int", "-2147483649\n", {}, prompt + "输入错误！\n", 0, {}},
    {"would_wrap_to_minus_one", "4294967295\n", {}, prompt + "输入错误！\n", 0, {}},
    {"would_wrap_to_zero", "4294967296\n", {}, prompt + "输入错误！\n", 0, {}},
    {"letters", "abc\n", {}, prompt + "输入错误！\n", 0, {}},
    {"chinese_number", "五\n", {}, prompt + "输入错误！\n", 0, {}},
    {"minus_sign_alone", "-\n", {}, prompt + "输入错误！\n", 0, {}},
    {"nothing_typed", "", {}, prompt + "输入错误！\n", 0, {}},
};

class SignCheck : public ::testing::TestWithParam<Case> {};

TEST_P(SignCheck, Run)
{
    EXPECT_TRUE(harness::checkRun("sign_check", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Signs, SignCheck, ::testing::ValuesIn(cases), harness::caseName);
INSTANTIATE_TEST_SUITE_P(Rejections, SignCheck, ::testing::ValuesIn(rejections), harness::caseName);

} // namespace
