#include "harness/harness.h"

namespace {

using harness::Case;

const std::string prompt = "请输入年份和月份（用空格分隔）：";
const std::string header = "  日  一  二  三  四  五  六\n";
const std::string rejected = prompt + "输入错误！\n";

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

const Case cases[] = {
    {"february_2024_starts_on_thursday",
     "2024 2\n",
     {},
     prompt + header +
         "                   1   2   3\n"
         "   4   5   6   7   8   9  10\n"
         "  11  12  13  14  15  16  17\n"
         "  18  19  20  21  22  23  24\n"
         "  25  26  27  28  29\n",
     0,
     {}},
    {"february_2026_fills_four_whole_weeks",
     "2026 2\n",
     {},
     prompt + header +
         "   1   2   3   4   5   6   7\n"
         "   8   9  10  11  12  13  14\n"
         "  15  16  17  18  19  20  21\n"
         "  22  23  24  25  26  27  28\n",
     0,
     {}},
    {"march_2025_needs_six_lines",
     "2025 3\n",
     {},
     prompt + header +
         "                           1\n"
         "   2   3   4   5   6   7   8\n"
         "   9  10  11  12  13  14  15\n"
         "  16  17  18  19  20  21  22\n"
         "  23  24  25  26  27  28  29\n"
         "  30  31\n",
     0,
     {}},
    {"january_2000_the_reference_saturday",
     "2000 1\n",
     {},
     prompt + header +
         "                           1\n"
         "   2   3   4   5   6   7   8\n"
         "   9  10  11  12  13  14  15\n"
         "  16  17  18  19  20  21  22\n"
         "  23  24  25  26  27  28  29\n"
         "  30  31\n",
     0,
     {}},
    {"december_2023_ends_with_31_alone",
     "2023 12\n",
     {},
     prompt + header +
         "                       1   2\n"
         "   3   4   5   6   7   8   9\n"
         "  10  11  12  13  14  15  16\n"
         "  17  18  19  20  21  22  23\n"
         "  24  25  26  27  28  29  30\n"
         "  31\n",
     0,
     {}},
    {"february_2000_is_a_leap_month", "2000 2\n", {}, february2000, 0, {}},
    {"february_2100_has_28_days",
     "2100 2\n",
     {},
     prompt + header +
         "       1   2   3   4   5   6\n"
         "   7   8   9  10  11  12  13\n"
         "  14  15  16  17  18  19  20\n"
         "  21  22  23  24  25  26  27\n"
         "  28\n",
     0,
     {}},
    {"year_and_month_on_separate_lines",
     "2026\n2\n",
     {},
     prompt + header +
         "   1   2   3   4   5   6   7\n"
         "   8   9  10  11  12  13  14\n"
         "  15  16  17  18  19  20  21\n"
         "  22  23  24  25  26  27  28\n",
     0,
     {}},
    // No month: the blank cells of 1 January (a Monday in 2024), no date.
    {"month_0_writes_only_the_blanks_of_january",
     "2024 0\n",
     {},
     prompt + header + "    \n",
     0,
     {}},
    {"negative_month_is_like_month_0", "2024 -3\n", {}, prompt + header + "    \n", 0, {}},
    // All twelve months counted: 1 January 2025 is a Wednesday.
    {"month_13_writes_the_blanks_of_next_january",
     "2024 13\n",
     {},
     prompt + header + "            \n",
     0,
     {}},
    {"largest_month_counts_only_twelve",
     "2024 2147483647\n",
     {},
     prompt + header + "            \n",
     0,
     {}},
    // 1999 adds no year: 1 January counts as a Saturday, plus 31 + 28 days
    // gives a Tuesday for 1 March.
    {"year_1999_counts_from_a_saturday",
     "1999 3\n",
     {},
     prompt + header +
         "           1   2   3   4   5\n"
         "   6   7   8   9  10  11  12\n"
         "  13  14  15  16  17  18  19\n"
         "  20  21  22  23  24  25  26\n"
         "  27  28  29  30  31\n",
     0,
     {}},
    {"smallest_year_counts_from_a_saturday",
     "-2147483648 1\n",
     {},
     prompt + header +
         "                           1\n"
         "   2   3   4   5   6   7   8\n"
         "   9  10  11  12  13  14  15\n"
         "  16  17  18  19  20  21  22\n"
         "  23  24  25  26  27  28  29\n"
         "  30  31\n",
     0,
     {}},
    // 2147483647 - 2047 = 400 * 5368704: the same place in the 400-year
    // cycle, so the same calendar.
    {"largest_year_matches_2047", "2147483647 12\n", {}, december2047, 0, {}},
    {"december_2047", "2047 12\n", {}, december2047, 0, {}},
    // 2147483600 - 2000 = 400 * 5368709: a leap year like 2000.
    {"far_year_divisible_by_400_matches_2000", "2147483600 2\n", {}, february2000, 0, {}},
    {"letters_for_the_year", "abc 2\n", {}, rejected, 0, {}},
    {"letters_for_the_month", "2024 x\n", {}, rejected, 0, {}},
    {"input_ends_before_the_month", "2024", {}, rejected, 0, {}},
    {"no_input_at_all", "", {}, rejected, 0, {}},
    {"year_above_int_range", "2147483648 1\n", {}, rejected, 0, {}},
    {"month_above_int_range", "2024 99999999999\n", {}, rejected, 0, {}},
};

class MonthGrid : public ::testing::TestWithParam<Case> {};

TEST_P(MonthGrid, Run)
{
    EXPECT_TRUE(harness::checkRun("month_grid", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, MonthGrid, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
