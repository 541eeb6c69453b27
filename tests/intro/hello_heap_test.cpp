#include "harness/harness.h"

#include <cstdlib>

namespace {

using harness::Case;

// The sanitizer build's leak check lets the kept block pass through a
// suppression, then lists the suppression used on standard error, which
// must stay empty. The check stays on; only the listing is turned off.
[[maybe_unused]] const bool suppressionListOff = [] {
    const char *options = getenv("LSAN_OPTIONS");
    if (options != nullptr && options[0] != '\0') {
        setenv("LSAN_OPTIONS", (std::string(options) + ":print_suppressions=0").c_str(), 1);
    }
    return true;
}();

// The greeting goes to the heap, not to the console; under the sanitizers
// the kept block must not count as a leak.
const Case cases[] = {
    {"writes_nothing_and_succeeds", "", {}, "", 0, {}},
    {"reads_no_input", "Hello\n", {}, "", 0, {}},
};

class HelloHeap : public ::testing::TestWithParam<Case> {};

TEST_P(HelloHeap, Run)
{
    EXPECT_TRUE(harness::checkRun("hello_heap", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, HelloHeap, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
