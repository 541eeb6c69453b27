// rabbit_series beyond its table (cases/arrays/rabbit_series.cpp).
#include "cases/tables.h"
#include "harness/harness.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The expected table is built from cases::fibonacciTerm(); these values are worked
// out by hand: 2971215073 - 2^32 = -1323752223, and so on.
TEST(RabbitSeriesTerms, WrapModulo2To32)
{
    EXPECT_EQ(cases::fibonacciTerm(10), 55);
    EXPECT_EQ(cases::fibonacciTerm(46), 1836311903);
    EXPECT_EQ(cases::fibonacciTerm(47), -1323752223);
    EXPECT_EQ(cases::fibonacciTerm(48), 512559680);
    EXPECT_EQ(cases::fibonacciTerm(49), -811192543);
    EXPECT_EQ(cases::fibonacciTerm(100), -980107325);
}

TEST(RabbitSeriesTerms, TwentyFullLinesForOneHundred)
{
    std::string table = cases::fibonacciTerms(1, 100);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 20);
    EXPECT_TRUE(table.ends_with("-980107325\t\n"));
}

} // namespace
