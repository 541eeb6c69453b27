// member_checkout beyond its table (cases/branching/member_checkout.cpp).
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

// 0.125 is exact in binary and lies halfway between 0.12 and 0.13: "%.2f"
// is the runtime's own, and glibc rounds such a tie to even, msvcrt away
// from zero.
TEST(MemberCheckoutRuntime, ExactTieIsRoundedAsTheRuntimeDoes)
{
    const std::string pay = runner::settings().windows ? "0.13" : "0.12";
    EXPECT_TRUE(harness::checkRun("member_checkout",
                                  {.name = "tie_at_the_third_decimal",
                                   .input = "普通\n0.125\ny\n",
                                   .output = cases::checkoutPriced(pay),
                                   .tier = cases::Tier::robust,
                                   .description = "金额0.125：两位小数的进位由运行库决定"}));
}

} // namespace
