// route_demo against its rows, which live in cases/intro/route_demo.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class RouteDemo : public ::testing::TestWithParam<Case> {};

TEST_P(RouteDemo, Run)
{
    EXPECT_TRUE(harness::checkRun("route_demo", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, RouteDemo, ::testing::ValuesIn(cases::routeDemo()),
                         harness::caseName);

TEST(RouteDemoText, ArrowIsTheGbkBytesA1Fa)
{
    EXPECT_EQ(std::string("→"), cases::bytesFromHex("A1 FA"));
}

} // namespace
