#include "harness/harness.h"

namespace {

using harness::Case;

const std::string prompt = "请输入成绩（0-100）：";
const std::string rejected = prompt + "成绩输入错误！\n";

std::string graded(const std::string &letter)
{
    return prompt + "等级：" + letter + "\n";
}

const Case grades[] = {
    {"score_100_is_A", "100\n", {}, graded("A"), 0, {}},
    {"score_90_is_A", "90\n", {}, graded("A"), 0, {}},
    {"score_89_is_B", "89\n", {}, graded("B"), 0, {}},
    {"score_80_is_B", "80\n", {}, graded("B"), 0, {}},
    {"score_79_is_C", "79\n", {}, graded("C"), 0, {}},
    {"score_70_is_C", "70\n", {}, graded("C"), 0, {}},
    {"score_69_is_D", "69\n", {}, graded("D"), 0, {}},
    {"score_60_is_D", "60\n", {}, graded("D"), 0, {}},
    {"score_59_is_E", "59\n", {}, graded("E"), 0, {}},
    {"score_9_is_E", "9\n", {}, graded("E"), 0, {}},
    {"score_0_is_E", "0\n", {}, graded("E"), 0, {}},
    // The conversion stops at the point; the rest stays unread.
    {"fraction_is_cut_off", "85.5\n", {}, graded("B"), 0, {}},
    {"leading_blanks_and_zeros", "  \n\t0095\n", {}, graded("A"), 0, {}},
    {"minus_zero_is_zero", "-0\n", {}, graded("E"), 0, {}},
    {"no_newline_after_the_score", "77", {}, graded("C"), 0, {}},
    {"only_the_first_number_is_read", "61 200\n", {}, graded("D"), 0, {}},
};

const Case rejections[] = {
    {"just_below_0", "-1\n", {}, rejected, 0, {}},
    {"just_above_100", "101\n", {}, rejected, 0, {}},
    // 109 / 10 would be 10, the quotient of an A.
    {"score_109_is_not_an_A", "109\n", {}, rejected, 0, {}},
    {"largest_int", "2147483647\n", {}, rejected, 0, {}},
    {"smallest_int", "-2147483648\n", {}, rejected, 0, {}},
    // 4294967381 would wrap to 85 in 32 bits.
    {"number_beyond_int_is_not_wrapped", "4294967381\n", {}, rejected, 0, {}},
    {"letters", "abc\n", {}, rejected, 0, {}},
    {"letter_grade_typed", "A\n", {}, rejected, 0, {}},
    {"sign_alone", "+\n", {}, rejected, 0, {}},
    {"fraction_without_integer_part", ".5\n", {}, rejected, 0, {}},
    {"nothing_typed", "", {}, rejected, 0, {}},
    {"only_blanks_typed", " \n\n", {}, rejected, 0, {}},
};

class LetterGrade : public ::testing::TestWithParam<Case> {};

TEST_P(LetterGrade, Run)
{
    EXPECT_TRUE(harness::checkRun("letter_grade", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Grades, LetterGrade, ::testing::ValuesIn(grades), harness::caseName);
INSTANTIATE_TEST_SUITE_P(Rejections, LetterGrade, ::testing::ValuesIn(rejections),
                         harness::caseName);

} // namespace
