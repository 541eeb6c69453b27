// The cases of month_grid, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// Each expected output begins with this text and has no line break after it, because the typed
// numbers are input and not part of the output; the header or the error text follows on the same
// line. It must stay above the strings below: they are joined to it at program start, in the order
// of their definitions, and one placed earlier would use it before it is built.
const std::string prompt = "请输入年份和月份（用空格分隔）：";
// Every column is four wide: here two spaces and a character that takes two columns, below a
// number set to the right in four. The blanks before the 1st are therefore four for each weekday
// since Sunday. For a Thursday that makes 4 * 4 = 16, and the cell of the 1 adds three, which
// gives the 19 spaces before the 1 of February 2024. Nothing follows the last number of a line,
// not even a space.
const std::string header = "  日  一  二  三  四  五  六\n";
// The header is not part of it, since both numbers must be read before a calendar line is written.
// So "2024 x", where the year alone is good, expects the same text as "abc 2". A month outside 1
// to 12 does not belong here: 0 and 13 are readable ints and expect the header and one line of
// blanks, 1 * 4 = 4 spaces for a Monday and 3 * 4 = 12 for a Wednesday.
const std::string rejected = prompt + "输入错误！\n";

// A month of 31 days whose 1st is a Saturday: six week lines.
const std::string saturdayThirtyOne = prompt + header +
                                      "                           1\n"
                                      "   2   3   4   5   6   7   8\n"
                                      "   9  10  11  12  13  14  15\n"
                                      "  16  17  18  19  20  21  22\n"
                                      "  23  24  25  26  27  28  29\n"
                                      "  30  31\n";

// February 2026 starts on a Sunday and ends on a Saturday: four whole weeks.
const std::string february2026 = prompt + header +
                                 "   1   2   3   4   5   6   7\n"
                                 "   8   9  10  11  12  13  14\n"
                                 "  15  16  17  18  19  20  21\n"
                                 "  22  23  24  25  26  27  28\n";

// February 2000 starts on a Tuesday; 2000 is a leap year.
const std::string february2000 = prompt + header +
                                 "           1   2   3   4   5\n"
                                 "   6   7   8   9  10  11  12\n"
                                 "  13  14  15  16  17  18  19\n"
                                 "  20  21  22  23  24  25  26\n"
                                 "  27  28  29\n";

// December 2047 starts on a Sunday.
const std::string december2047 = prompt + header +
                                 "   1   2   3   4   5   6   7\n"
                                 "   8   9  10  11  12  13  14\n"
                                 "  15  16  17  18  19  20  21\n"
                                 "  22  23  24  25  26  27  28\n"
                                 "  29  30  31\n";

// The number of lines follows from the weekday of the 1st and the length of the month. 31 days
// from a Saturday take 1 + 4 * 7 + 2, six lines; 31 from a Friday take 2 + 4 * 7 + 1, also six; 28
// from a Sunday fill four, and no empty line may follow the full last week. Months that agree in
// both share one string: March 2025, January 2000 and January of the smallest year all expect
// saturdayThirtyOne, so an edit to it changes three rows.
const Case cases[] = {
    {.name = "february_2024_starts_on_thursday",
     .input = "2024 2\n",
     .output = prompt + header +
               "                   1   2   3\n"
               "   4   5   6   7   8   9  10\n"
               "  11  12  13  14  15  16  17\n"
               "  18  19  20  21  22  23  24\n"
               "  25  26  27  28  29\n",
     .description = "2024年2月：闰年，1日是星期四"},
    {.name = "february_2026_fills_four_whole_weeks",
     .input = "2026 2\n",
     .output = february2026,
     .description = "2026年2月：从星期日排到星期六，正好四行"},
    {.name = "march_2025_needs_six_lines",
     .input = "2025 3\n",
     .output = saturdayThirtyOne,
     .description = "2025年3月：1日是星期六，共六行"},
    {.name = "january_2000_the_reference_saturday",
     .input = "2000 1\n",
     .output = saturdayThirtyOne,
     .description = "2000年1月：基准月，1日是星期六"},
    {.name = "december_2023_ends_with_31_alone",
     .input = "2023 12\n",
     .output = prompt + header +
               "                       1   2\n"
               "   3   4   5   6   7   8   9\n"
               "  10  11  12  13  14  15  16\n"
               "  17  18  19  20  21  22  23\n"
               "  24  25  26  27  28  29  30\n"
               "  31\n",
     .description = "2023年12月：最后一行只有31"},
    {.name = "february_2000_is_a_leap_month",
     .input = "2000 2\n",
     .output = february2000,
     .description = "2000年2月：能被400整除，闰年29天"},
    {.name = "february_2100_has_28_days",
     .input = "2100 2\n",
     .output = prompt + header +
               "       1   2   3   4   5   6\n"
               "   7   8   9  10  11  12  13\n"
               "  14  15  16  17  18  19  20\n"
               "  21  22  23  24  25  26  27\n"
               "  28\n",
     .description = "2100年2月：能被100整除，不是闰年"},
    {.name = "year_and_month_on_separate_lines",
     .input = "2026\n2\n",
     .output = february2026,
     .description = "年份和月份分两行输入：照常显示"},
    // No month: the blank cells of 1 January (a Monday in 2024), no date.
    {.name = "month_0_writes_only_the_blanks_of_january",
     .input = "2024 0\n",
     .output = prompt + header + "    \n",
     .description = "月份0：只有1月1日前的空格"},
    {.name = "negative_month_is_like_month_0",
     .input = "2024 -3\n",
     .output = prompt + header + "    \n",
     .description = "月份-3：和月份0一样"},
    // All twelve months counted: 1 January 2025 is a Wednesday.
    {.name = "month_13_writes_the_blanks_of_next_january",
     .input = "2024 13\n",
     .output = prompt + header + "            \n",
     .description = "月份13：只有下一年1月1日前的空格"},
    {.name = "largest_month_counts_only_twelve",
     .input = "2024 2147483647\n",
     .output = prompt + header + "            \n",
     .tier = cases::Tier::robust,
     .description = "月份2147483647：只算12个月"},
    // 1999 adds no year: 1 January counts as a Saturday, plus 31 + 28 days
    // gives a Tuesday for 1 March.
    {.name = "year_1999_counts_from_a_saturday",
     .input = "1999 3\n",
     .output = prompt + header +
               "           1   2   3   4   5\n"
               "   6   7   8   9  10  11  12\n"
               "  13  14  15  16  17  18  19\n"
               "  20  21  22  23  24  25  26\n"
               "  27  28  29  30  31\n",
     .description = "1999年3月：按1月1日是星期六来算"},
    {.name = "smallest_year_counts_from_a_saturday",
     .input = "-2147483648 1\n",
     .output = saturdayThirtyOne,
     .description = "年份-2147483648：也按星期六起算"},
    // 2147483647 - 2047 = 400 * 5368704: the same place in the 400-year
    // cycle, so the same calendar.
    {.name = "largest_year_matches_2047",
     .input = "2147483647 12\n",
     .output = december2047,
     .tier = cases::Tier::robust,
     .description = "年份2147483647：和2047年的日历相同"},
    {.name = "december_2047",
     .input = "2047 12\n",
     .output = december2047,
     .description = "2047年12月：1日是星期日"},
    // 2147483600 - 2000 = 400 * 5368709: a leap year like 2000.
    {.name = "far_year_divisible_by_400_matches_2000",
     .input = "2147483600 2\n",
     .output = february2000,
     .tier = cases::Tier::robust,
     .description = "年份2147483600：和2000年2月相同"},
    {.name = "letters_for_the_year",
     .input = "abc 2\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "年份是字母：输入错误"},
    {.name = "letters_for_the_month",
     .input = "2024 x\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "月份是字母：输入错误"},
    {.name = "input_ends_before_the_month",
     .input = "2024",
     .inputEnds = true,
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "只输入年份就结束：输入错误"},
    {.name = "no_input_at_all",
     .inputEnds = true,
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "什么都没输入：输入错误"},
    {.name = "year_above_int_range",
     .input = "2147483648 1\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "年份超出int：输入错误"},
    {.name = "month_above_int_range",
     .input = "2024 99999999999\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "月份超出int：输入错误"},
};

} // namespace

// The table is built when the program starts, so this must not be called from the initializer of a
// global in another source file, where the order is not fixed and the array may still be empty of
// its strings.
Program monthGrid()
{
    // readsConsole is set because the year and the month are typed in; the tables of programs that
    // take no input leave it out.
    return {.name = "month_grid",
            .topic = "loops",
            .readsConsole = true,
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
