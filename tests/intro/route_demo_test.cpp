// route_demo beyond its table (cases/intro/route_demo.cpp).
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

TEST(RouteDemoText, ArrowIsTheGbkBytesA1Fa)
{
    EXPECT_EQ(std::string("→"), cases::bytesFromHex("A1 FA"));
}

} // namespace
