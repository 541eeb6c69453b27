// Includes the program's source with main renamed, so calculateAverage can be called directly and
// its float result compared exactly. Some tests also check the result as two-decimal text.
#define main mean_of_list_main
#include "arrays/mean_of_list.cpp"
#undef main

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string twoDecimals(float value)
{
    char text[64];
    snprintf(text, sizeof text, "%.2f", (double)value);
    return text;
}

TEST(CalculateAverage, KeepsTheFraction)
{
    const int values[] = {1, 2};
    float avg = calculateAverage(values, 2);
    // Integer division would give 1 here, not 1.5.
    EXPECT_EQ(avg, 1.5f);
    EXPECT_EQ(twoDecimals(avg), "1.50");
}

// 4 / 3 rounded to a float: 4 / 3 * 2^23 = 11184810.67, so the nearest float
// is 11184811 / 2^23 = 1.3333334.
TEST(CalculateAverage, OneThirdIsAFloat)
{
    const int values[] = {1, 1, 2};
    float avg = calculateAverage(values, 3);
    // Both operands are whole numbers no larger than 2^24, so float holds them exactly and the
    // quotient adds no rounding.
    EXPECT_EQ(avg, 11184811.0f / 8388608.0f);
    EXPECT_EQ(twoDecimals(avg), "1.33");
}

TEST(CalculateAverage, NegativeMean)
{
    const int values[] = {-10, 5};
    EXPECT_EQ(calculateAverage(values, 2), -2.5f);
}

TEST(CalculateAverage, OneElement)
{
    const int values[] = {7};
    EXPECT_EQ(calculateAverage(values, 1), 7.0f);
}

} // namespace
