// The address is the runtime's own %p text and may change from run to run,
// so the run is checked by the shared shape check: three fixed lines, and
// two lines that show one and the same address in the runtime's form.
#include "cases/shapes.h"
#include "harness/harness.h"

#include <string>

namespace {

std::string shapeOf(const std::string &text)
{
    return cases::addressDemoShape(runner::consoleText(text), runner::consoleText("\n"));
}

TEST(AddressDemo, ShowsOneAddressTwiceAndTheWriteThroughThePointer)
{
    runner::Result run = runner::runProgram("address_demo", "");
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.files.empty());
    std::string wrong = cases::addressDemoShape(run.output, runner::consoleText("\n"));
    EXPECT_EQ(wrong, "") << runner::visible(wrong) << "\n" << runner::visible(run.output);
}

// The check itself must tell good output from bad, in the form of the
// runtime under test: msvcrt writes a 32-bit address as exactly eight
// upper-case hex digits (0061FE88); glibc writes 0x and lower-case hex
// digits without leading zeros (0x7ffd5e8c1a2c).
TEST(AddressDemoChecker, RejectsWrongShapes)
{
    const bool windows = runner::settings().windows;
    const std::string address = windows ? "0061FE88" : "0x7ffd5e8c1a2c";
    const std::string otherForm = windows ? "0x61fe88" : "0061FE88";
    auto run = [](const std::string &shown, const std::string &stored) {
        return "变量num的初始值：10\n通过指针访问num的值：10\n变量num的地址：" + shown +
               "\n指针p存储的地址：" + stored + "\n通过指针修改后，num的值：20\n";
    };
    EXPECT_EQ(shapeOf(run(address, address)), "");
    EXPECT_NE(shapeOf(run(address, windows ? "0061FE8C" : "0x7ffd5e8c1a30")), "");
    EXPECT_NE(shapeOf(run(otherForm, otherForm)), "");
    EXPECT_NE(shapeOf(run(windows ? "00000000" : "0x0", windows ? "00000000" : "0x0")), "");
    EXPECT_NE(shapeOf(run(windows ? "0061fe88" : "0x7FFD5E8C1A2C",
                          windows ? "0061fe88" : "0x7FFD5E8C1A2C")),
              "");
    std::string unended = run(address, address);
    unended.pop_back();
    EXPECT_NE(shapeOf(unended), "");
    EXPECT_NE(shapeOf(run(address, address) + "\n"), "");
}

} // namespace
