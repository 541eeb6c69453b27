#include "harness/harness.h"

#include <cctype>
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

// glibc writes 0x and lower-case hex digits, msvcrt eight upper-case ones.
bool isAddress(const std::string &text)
{
    size_t digits = text.starts_with("0x") ? 2 : 0;
    if (digits == text.size()) {
        return false;
    }
    bool nonZero = false;
    for (size_t i = digits; i < text.size(); i++) {
        if (!isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
        nonZero = nonZero || text[i] != '0';
    }
    return nonZero;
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
