#include "harness/harness.h"

namespace {

using harness::Case;

const std::string prompt = "请输入菱形的行数（建议为奇数）：";

const std::string five = "  *\n"
                         " ***\n"
                         "*****\n"
                         " ***\n"
                         "  *\n";

const Case cases[] = {
    {"five_rows", "5\n", {}, prompt + five, 0, {}},
    {"seven_rows",
     "7\n",
     {},
     prompt + "   *\n"
              "  ***\n"
              " *****\n"
              "*******\n"
              " *****\n"
              "  ***\n"
              "   *\n",
     0,
     {}},
    {"even_six_draws_five", "6\n", {}, prompt + five, 0, {}},
    {"even_four_draws_three", "4\n", {}, prompt + " *\n***\n *\n", 0, {}},
    {"one_row", "1\n", {}, prompt + "*\n", 0, {}},
    {"two_draws_one_row", "2\n", {}, prompt + "*\n", 0, {}},
    {"eleven_rows",
     "11\n",
     {},
     prompt + "     *\n"
              "    ***\n"
              "   *****\n"
              "  *******\n"
              " *********\n"
              "***********\n"
              " *********\n"
              "  *******\n"
              "   *****\n"
              "    ***\n"
              "     *\n",
     0,
     {}},
    {"zero_draws_nothing", "0\n", {}, prompt, 0, {}},
    {"negative_draws_nothing", "-7\n", {}, prompt, 0, {}},
    {"smallest_int_draws_nothing", "-2147483648\n", {}, prompt, 0, {}},
    {"letters_are_rejected", "abc\n", {}, prompt + "输入错误！\n", 0, {}},
    {"no_input_is_rejected", "", {}, prompt + "输入错误！\n", 0, {}},
    {"number_above_int_range_is_rejected", "2147483648\n", {}, prompt + "输入错误！\n", 0, {}},
};

class StarRhombus : public ::testing::TestWithParam<Case> {};

TEST_P(StarRhombus, Run)
{
    EXPECT_TRUE(harness::checkRun("star_rhombus", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, StarRhombus, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
