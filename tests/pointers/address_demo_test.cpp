#include "harness/harness.h"

#include <vector>

namespace {

// The address is the runtime's own %p text and may change from run to run,
// so the run is checked line by line: three fixed lines, and two lines that
// show one and the same address.
const std::string initialLine = "变量num的初始值：10";
const std::string throughPointerLine = "通过指针访问num的值：10";
const std::string addressPrefix = "变量num的地址：";
const std::string pointerPrefix = "指针p存储的地址：";
const std::string changedLine = "通过指针修改后，num的值：20";

// The runtime's own %p text: msvcrt writes a 32-bit address as exactly eight
// upper-case hex digits (0061FE88); glibc writes 0x and lower-case hex
// digits without leading zeros (0x7ffd5e8c1a2c).
bool isAddress(const std::string &text)
{
    const bool windows = harness::settings().windows;
    const std::string digits = windows ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string number = text;
    if (windows) {
        if (text.size() != 8) {
            return false;
        }
    } else {
        if (!text.starts_with("0x") || text.size() == 2 || text[2] == '0') {
            return false;
        }
        number = text.substr(2);
    }
    return number.find_first_not_of(digits) == std::string::npos &&
           number.find_first_not_of('0') != std::string::npos;
}

TEST(AddressDemo, ShowsOneAddressTwiceAndTheWriteThroughThePointer)
{
    harness::Result run = harness::runProgram("address_demo", "");
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.files.empty());

    ASSERT_TRUE(run.output.ends_with(harness::consoleText("\n")))
        << "the last line ends with a newline:\n"
        << harness::visible(run.output);
    std::vector<std::string> lines = harness::consoleLines(run.output);
    ASSERT_EQ(lines.size(), 5u) << harness::visible(run.output);
    EXPECT_EQ(lines[0], initialLine);
    EXPECT_EQ(lines[1], throughPointerLine);
    ASSERT_TRUE(lines[2].starts_with(addressPrefix)) << harness::visible(lines[2]);
    ASSERT_TRUE(lines[3].starts_with(pointerPrefix)) << harness::visible(lines[3]);
    std::string address = lines[2].substr(addressPrefix.size());
    std::string stored = lines[3].substr(pointerPrefix.size());
    EXPECT_TRUE(isAddress(address)) << harness::visible(address);
    EXPECT_EQ(address, stored);
    EXPECT_EQ(lines[4], changedLine);
}

} // namespace
