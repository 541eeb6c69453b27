// The cases of star_rhombus, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// The first line of the figure follows on the same line as this text, so its leading spaces come
// right after the colon.
const std::string prompt = "请输入菱形的行数（建议为奇数）：";
// An unreadable number expects this line, while 0 and negative numbers are valid and expect the
// prompt alone, without a line break.
const std::string rejected = prompt + "输入错误！\n";

// Also the expected figure for 6. Spaces stand only to the left of the stars; one at the end of a
// line would make the comparison differ.
const std::string five = "  *\n"
                         " ***\n"
                         "*****\n"
                         " ***\n"
                         "  *\n";

// With h = (n - 1) / 2 in whole numbers, a line d away from the middle has h - (h - d) = d spaces
// and 2 * (h - d) + 1 stars. For 7, h is 3: the top line has 3 spaces and 1 star, the middle one 7
// stars. 6 gives h = 2 like 5, and 2 gives h = 0 like 1. The rule starts at n = 1: for 0 the
// division also yields 0, yet no star is expected.
const Case cases[] = {
    {.name = "five_rows",
     .input = "5\n",
     .output = prompt + five,
     .description = "5行：示例中的菱形"},
    {.name = "seven_rows",
     .input = "7\n",
     .output = prompt + "   *\n"
                        "  ***\n"
                        " *****\n"
                        "*******\n"
                        " *****\n"
                        "  ***\n"
                        "   *\n",
     .description = "7行：最宽一行7个星号"},
    {.name = "even_six_draws_five",
     .input = "6\n",
     .output = prompt + five,
     .description = "偶数6：画成5行的菱形"},
    {.name = "even_four_draws_three",
     .input = "4\n",
     .output = prompt + " *\n***\n *\n",
     .description = "偶数4：画成3行的菱形"},
    {.name = "one_row", .input = "1\n", .output = prompt + "*\n", .description = "1：只有一个星号"},
    {.name = "two_draws_one_row",
     .input = "2\n",
     .output = prompt + "*\n",
     .description = "2：也只有一个星号"},
    {.name = "eleven_rows",
     .input = "11\n",
     .output = prompt + "     *\n"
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
     .description = "11行：最宽一行11个星号"},
    {.name = "zero_draws_nothing",
     .input = "0\n",
     .output = prompt,
     .description = "0：什么也不画，连换行也没有"},
    {.name = "negative_draws_nothing",
     .input = "-7\n",
     .output = prompt,
     .description = "负数-7：什么也不画"},
    {.name = "smallest_int_draws_nothing",
     .input = "-2147483648\n",
     .output = prompt,
     .description = "-2147483648：什么也不画"},
    {.name = "letters_are_rejected",
     .input = "abc\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "输入字母：输入错误"},
    {.name = "no_input_is_rejected",
     .inputEnds = true,
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "什么都没输入：输入错误"},
    {.name = "number_above_int_range_is_rejected",
     .input = "2147483648\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "2147483648超出int：输入错误"},
};

} // namespace

// Hands over the whole array by its two ends, so its length is not repeated here.
Program starRhombus()
{
    return {.name = "star_rhombus",
            .topic = "loops",
            .readsConsole = true,
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
