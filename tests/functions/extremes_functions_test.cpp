// Includes the program's source so that getMax and getMin can be called directly; renaming its
// main keeps it from clashing with the test executable's own.
#define main extremes_main
#include "functions/extremes.cpp"
#undef main

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Extremes, OneElementIsBoth)
{
    const int one[] = {-4};
    EXPECT_EQ(getMax(one, 1), -4);
    EXPECT_EQ(getMin(one, 1), -4);
}

TEST(Extremes, AllEqual)
{
    const int same[] = {3, 3, 3};
    EXPECT_EQ(getMax(same, 3), 3);
    EXPECT_EQ(getMin(same, 3), 3);
}

// A scan that started from 0 would report 0 as the largest.
TEST(Extremes, OnlyNegativeValues)
{
    const int negatives[] = {-7, -3, -9};
    EXPECT_EQ(getMax(negatives, 3), -3);
    EXPECT_EQ(getMin(negatives, 3), -9);
}

TEST(Extremes, LastElementIsLookedAt)
{
    // The wanted value comes last, so a loop that stopped one early would return 5 both times.
    const int rising[] = {2, 5, 8};
    const int falling[] = {8, 5, 2};
    EXPECT_EQ(getMax(rising, 3), 8);
    EXPECT_EQ(getMin(falling, 3), 2);
}

TEST(Extremes, LenLimitsTheScan)
{
    // The element just past the length would win if it were read: 100 after the first two, -100
    // after the first three.
    const int values[] = {4, 6, 100, -100};
    EXPECT_EQ(getMax(values, 2), 6);
    EXPECT_EQ(getMin(values, 3), 4);
}

TEST(Extremes, IntLimits)
{
    const int values[] = {0, INT_MIN, INT_MAX};
    EXPECT_EQ(getMax(values, 3), INT_MAX);
    EXPECT_EQ(getMin(values, 3), INT_MIN);
}

} // namespace
