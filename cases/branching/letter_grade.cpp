// The cases of letter_grade, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// Shown before the score is read, so accepted and rejected rows both begin with it. The two tables
// are built from it during initialisation, so it has to be defined above them.
const std::string prompt = "请输入成绩（0-100）：";
// A failed read and a score outside 0-100 get the same message, since the program tests both in
// one condition. No grade line follows, because the program returns at once.
const std::string rejected = prompt + "成绩输入错误！\n";

// letter is the single grade expected. The row compares the whole output, so a missing break in
// the program, which would print a second grade line, would show up as a difference.
std::string graded(const std::string &letter)
{
    return prompt + "等级：" + letter + "\n";
}

// The program chooses by score / 10, so each grade is tested at both of its ends: 89 and 80 both
// give 8 and a B, while 79 gives 7 and a C. For A the ends are 100 and 90, whose quotients 10 and
// 9 share a branch; for E they are 59 and 0. The later rows vary how the number is written, not
// which band it is in.
const Case grades[] = {
    {.name = "score_100_is_A",
     .input = "100\n",
     .output = graded("A"),
     .description = "100分：等级A"},
    {.name = "score_90_is_A",
     .input = "90\n",
     .output = graded("A"),
     .description = "90分：等级A（A的下限）"},
    {.name = "score_89_is_B", .input = "89\n", .output = graded("B"), .description = "89分：等级B"},
    {.name = "score_80_is_B",
     .input = "80\n",
     .output = graded("B"),
     .description = "80分：等级B（B的下限）"},
    {.name = "score_79_is_C", .input = "79\n", .output = graded("C"), .description = "79分：等级C"},
    {.name = "score_70_is_C",
     .input = "70\n",
     .output = graded("C"),
     .description = "70分：等级C（C的下限）"},
    {.name = "score_69_is_D", .input = "69\n", .output = graded("D"), .description = "69分：等级D"},
    {.name = "score_60_is_D",
     .input = "60\n",
     .output = graded("D"),
     .description = "60分：等级D（D的下限）"},
    {.name = "score_59_is_E", .input = "59\n", .output = graded("E"), .description = "59分：等级E"},
    {.name = "score_9_is_E",
     .input = "9\n",
     .output = graded("E"),
     .description = "9分（一位数）：等级E"},
    {.name = "score_0_is_E", .input = "0\n", .output = graded("E"), .description = "0分：等级E"},
    // The conversion stops at the point; the rest stays unread.
    {.name = "fraction_is_cut_off",
     .input = "85.5\n",
     .output = graded("B"),
     .description = "输入85.5：只读整数85，等级B"},
    {.name = "leading_blanks_and_zeros",
     .input = "  \n\t0095\n",
     .output = graded("A"),
     .description = "空行、空格和前导零后的0095：等级A"},
    {.name = "minus_zero_is_zero",
     .input = "-0\n",
     .output = graded("E"),
     .description = "输入-0：就是0，等级E"},
    {.name = "no_newline_after_the_score",
     .input = "77",
     .inputEnds = true,
     .output = graded("C"),
     .description = "77后面没有换行：等级C"},
    {.name = "only_the_first_number_is_read",
     .input = "61 200\n",
     .output = graded("D"),
     .description = "输入“61 200”：只读第一个数，等级D"},
};

// The basic rows are whole numbers that fit in an int but lie outside 0-100; the robust rows are
// text from which no int can be taken. -1 matters because -1 / 10 is 0 and would pass for an E
// without the range check. The rows with nothing or only blanks set inputEnds, since on an open
// input the program would go on waiting for a number instead of failing.
const Case rejections[] = {
    {.name = "just_below_0",
     .input = "-1\n",
     .output = rejected,
     .description = "-1分：成绩输入错误"},
    {.name = "just_above_100",
     .input = "101\n",
     .output = rejected,
     .description = "101分：成绩输入错误"},
    // 109 / 10 would be 10, the quotient of an A.
    {.name = "score_109_is_not_an_A",
     .input = "109\n",
     .output = rejected,
     .description = "109分：成绩输入错误，不是等级A"},
    {.name = "largest_int",
     .input = "2147483647\n",
     .output = rejected,
     .description = "2147483647：成绩输入错误"},
    {.name = "smallest_int",
     .input = "-2147483648\n",
     .output = rejected,
     .description = "-2147483648：成绩输入错误"},
    // 4294967381 would wrap to 85 in 32 bits.
    {.name = "number_beyond_int_is_not_wrapped",
     .input = "4294967381\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "超出int的4294967381：成绩输入错误"},
    {.name = "letters",
     .input = "abc\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "输入字母：成绩输入错误"},
    {.name = "letter_grade_typed",
     .input = "A\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "输入等级字母A：成绩输入错误"},
    {.name = "sign_alone",
     .input = "+\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "只输入加号：成绩输入错误"},
    {.name = "fraction_without_integer_part",
     .input = ".5\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "输入.5：成绩输入错误"},
    {.name = "nothing_typed",
     .inputEnds = true,
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "什么都没输入：成绩输入错误"},
    {.name = "only_blanks_typed",
     .input = " \n\n",
     .inputEnds = true,
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "只有空格和空行：成绩输入错误"},
};

} // namespace

// Both tables reach the Program through joined, so a further table has to be added to that call
// before its rows are run.
Program letterGrade()
{
    return {.name = "letter_grade",
            .topic = "branching",
            .readsConsole = true,
            .rows = joined(grades, rejections)};
}

} // namespace cases
