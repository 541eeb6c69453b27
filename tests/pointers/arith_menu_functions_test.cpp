// Calls the arithmetic functions of arith_menu directly, without its prompts. The source is
// included whole, with main renamed so that it cannot clash with the test binary's own entry
// point. Results are checked at the edges of int, and what divide prints is read from captured
// stdout.
#define main arith_menu_main
#include "pointers/arith_menu.cpp"
#undef main

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ArithMenuOperations, WrapModulo2To32)
{
    EXPECT_EQ(add(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(add(INT_MIN, -1), INT_MAX);
    EXPECT_EQ(add(-3, -4), -7);
    EXPECT_EQ(subtract(INT_MIN, 1), INT_MAX);
    // The exact result is 2^31, one past INT_MAX, so it wraps back to INT_MIN.
    EXPECT_EQ(subtract(0, INT_MIN), INT_MIN);
    EXPECT_EQ(subtract(-3, -4), 1);
    EXPECT_EQ(multiply(65536, 65536), 0);
    EXPECT_EQ(multiply(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(multiply(-3, 4), -12);
    EXPECT_EQ(multiply(-3, -4), 12);
}

TEST(ArithMenuOperations, DivideTruncatesTowardZero)
{
    EXPECT_EQ(divide(7, 2), 3);
    // -3.5 becomes -3; rounding down would give -4.
    EXPECT_EQ(divide(-7, 2), -3);
    EXPECT_EQ(divide(7, -2), -3);
    EXPECT_EQ(divide(-7, -2), 3);
    EXPECT_EQ(divide(1, 2), 0);
    EXPECT_EQ(divide(7, -1), -7);
    EXPECT_EQ(divide(INT_MAX, -1), -INT_MAX);
    EXPECT_EQ(divide(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(divide(INT_MIN, 2), INT_MIN / 2);
}

// Only a zero divisor writes anything.
std::string outputOfDivide(int a, int b, int *result)
{
    testing::internal::CaptureStdout();
    *result = divide(a, b);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(ArithMenuOperations, DivideByZeroSaysSoAndGives0)
{
    // Starts at -1 so that the 0 expected below has to come from divide.
    int result = -1;
    EXPECT_EQ(outputOfDivide(7, 0, &result), "错误：除数不能为0\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(outputOfDivide(INT_MIN, 0, &result), "错误：除数不能为0\n");
    EXPECT_EQ(result, 0);
}

TEST(ArithMenuOperations, DivideWithADivisorIsSilent)
{
    int result = 0;
    EXPECT_EQ(outputOfDivide(0, 5, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(outputOfDivide(INT_MIN, -1, &result), "");
    EXPECT_EQ(result, INT_MIN);
}

} // namespace
