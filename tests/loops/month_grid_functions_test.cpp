// The calendar functions on their own, for what a single month's grid does
// not show.
#include <gtest/gtest.h>

#include <climits>

#define main month_grid_main
#include "loops/month_grid.cpp"
#undef main

namespace {

TEST(IsLeapYear, FollowsTheGregorianRule)
{
    EXPECT_EQ(isLeapYear(2000), 1);
    EXPECT_EQ(isLeapYear(2024), 1);
    EXPECT_EQ(isLeapYear(2400), 1);
    EXPECT_EQ(isLeapYear(2023), 0);
    EXPECT_EQ(isLeapYear(2100), 0);
    EXPECT_EQ(isLeapYear(1900), 0);
    EXPECT_EQ(isLeapYear(2147483600), 1);
    EXPECT_EQ(isLeapYear(2147483647), 0);
}

TEST(GetDaysInMonth, GivesEachMonthItsLength)
{
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; month++) {
        EXPECT_EQ(getDaysInMonth(2023, month), lengths[month - 1]) << "month " << month;
    }
    EXPECT_EQ(getDaysInMonth(2024, 2), 29);
    EXPECT_EQ(getDaysInMonth(1996, 2), 29);
}

TEST(GetDaysInMonth, NoDaysOutsideOneToTwelve)
{
    EXPECT_EQ(getDaysInMonth(2024, 0), 0);
    EXPECT_EQ(getDaysInMonth(2024, 13), 0);
    EXPECT_EQ(getDaysInMonth(2024, -1), 0);
    EXPECT_EQ(getDaysInMonth(2024, INT_MIN), 0);
    EXPECT_EQ(getDaysInMonth(2024, INT_MAX), 0);
}

TEST(GetFirstDayOfMonth, KnownDates)
{
    EXPECT_EQ(getFirstDayOfMonth(2000, 1), 6);  // Saturday
    EXPECT_EQ(getFirstDayOfMonth(2024, 2), 4);  // Thursday
    EXPECT_EQ(getFirstDayOfMonth(2399, 12), 3); // Wednesday
    EXPECT_EQ(getFirstDayOfMonth(2400, 3), 3);  // Wednesday
    EXPECT_EQ(getFirstDayOfMonth(2401, 1), 1);  // Monday
}

// Each 1 January falls 365 or 366 days after the one before. Checked across
// many 400-year cycle boundaries and up to the largest year, this ties every
// year's answer to 1 January 2000.
void expectYearsFollowOn(int from, int to)
{
    for (int year = from; year < to; year++) {
        int expected = (getFirstDayOfMonth(year, 1) + 365 + isLeapYear(year)) % 7;
        ASSERT_EQ(getFirstDayOfMonth(year + 1, 1), expected) << "year " << year + 1;
    }
}

TEST(GetFirstDayOfMonth, EachYearFollowsOnFromTheLast)
{
    expectYearsFollowOn(2000, 4001);
    expectYearsFollowOn(INT_MAX - 1000, INT_MAX);
}

TEST(GetFirstDayOfMonth, EachMonthFollowsOnFromTheLast)
{
    const int years[] = {2000, 2023, 2024, 2100, INT_MAX - 47, INT_MAX};
    for (int year : years) {
        for (int month = 1; month < 12; month++) {
            int expected = (getFirstDayOfMonth(year, month) + getDaysInMonth(year, month)) % 7;
            EXPECT_EQ(getFirstDayOfMonth(year, month + 1), expected)
                << "year " << year << " month " << month + 1;
        }
    }
}

TEST(GetFirstDayOfMonth, LargestYearIsLike2047)
{
    // 2147483647 - 2047 is 400 * 5368704.
    for (int month = 1; month <= 12; month++) {
        EXPECT_EQ(getFirstDayOfMonth(INT_MAX, month), getFirstDayOfMonth(2047, month))
            << "month " << month;
    }
    EXPECT_EQ(getFirstDayOfMonth(2047, 1), 2); // Tuesday
}

TEST(GetFirstDayOfMonth, YearsBefore2000StartOnSaturday)
{
    EXPECT_EQ(getFirstDayOfMonth(1999, 1), 6);
    EXPECT_EQ(getFirstDayOfMonth(1999, 3), 2);
    EXPECT_EQ(getFirstDayOfMonth(INT_MIN, 1), 6);
    // INT_MIN is a leap year by the rule: 31 + 29 days to 1 March.
    EXPECT_EQ(getFirstDayOfMonth(INT_MIN, 3), (6 + 31 + 29) % 7);
}

} // namespace
