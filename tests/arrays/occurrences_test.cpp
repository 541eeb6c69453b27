#include "harness/harness.h"

#include <string>

namespace {

using harness::Case;

const std::string prompt = "请输入要统计的数字：";

std::string found(const std::string &target, int count)
{
    return prompt + "数字" + target + "在数组中出现了" + std::to_string(count) + "次\n";
}

const std::string rejected = prompt + "输入错误！\n";

// The array is 5, 2, 5, 7, 5, 9, 3, 5, 1, 5.
const Case cases[] = {
    {"five_occurs_five_times_first_and_last_included", "5\n", {}, found("5", 5), 0, {}},
    {"two_once", "2\n", {}, found("2", 1), 0, {}},
    {"three_once", "3\n", {}, found("3", 1), 0, {}},
    {"seven_once", "7\n", {}, found("7", 1), 0, {}},
    {"nine_once", "9\n", {}, found("9", 1), 0, {}},
    {"one_once_next_to_the_end", "1\n", {}, found("1", 1), 0, {}},
    {"four_never", "4\n", {}, found("4", 0), 0, {}},
    {"zero_never", "0\n", {}, found("0", 0), 0, {}},
    {"negative_five_is_not_five", "-5\n", {}, found("-5", 0), 0, {}},
    {"int_min_never", "-2147483648\n", {}, found("-2147483648", 0), 0, {}},
    {"plus_sign_and_blanks", "  +7 \n", {}, found("7", 1), 0, {}},
    {"decimal_is_read_up_to_the_point", "5.9\n", {}, found("5", 5), 0, {}},
    {"letters_are_rejected", "five\n", {}, rejected, 0, {}},
    {"empty_input_is_rejected", "", {}, rejected, 0, {}},
    // 2^32 + 5 would wrap to 5 if it were taken modulo 2^32.
    {"number_beyond_int_is_not_wrapped", "4294967301\n", {}, rejected, 0, {}},
};

class Occurrences : public ::testing::TestWithParam<Case> {};

TEST_P(Occurrences, Run)
{
    EXPECT_TRUE(harness::checkRun("occurrences", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, Occurrences, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
