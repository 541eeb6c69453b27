// The harness must notice each kind of mismatch and say where it lies.
#include "harness.h"

namespace {

const char wrongProgram[] = "harness_wrong_program";

TEST(Harness, AcceptsWhatTheProgramReallyDid)
{
    harness::Case row{.name = "truth",
                      .output = "wrong answer \n",
                      .status = 3,
                      .after = {{"stray.txt", "left behind"}}};
    EXPECT_TRUE(harness::checkRun(wrongProgram, row));
}

TEST(Harness, RejectsOtherOutputAndShowsWhereItDiffers)
{
    harness::Case row{.name = "other_output",
                      .output = "right answer\n",
                      .status = 3,
                      .after = {{"stray.txt", "left behind"}}};
    ::testing::AssertionResult result = harness::checkRun(wrongProgram, row);
    ASSERT_FALSE(result);
    std::string message = result.message();
    EXPECT_NE(message.find("standard output differs at byte 0"), std::string::npos) << message;
    // The trailing space of "wrong answer " is made visible.
    EXPECT_NE(message.find("wrong answer\xC2\xB7\\n"), std::string::npos) << message;
}

TEST(Harness, RejectsAnotherStatus)
{
    harness::Case row{.name = "other_status",
                      .output = "wrong answer \n",
                      .after = {{"stray.txt", "left behind"}}};
    ::testing::AssertionResult result = harness::checkRun(wrongProgram, row);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("exit status: expected 0, got 3"),
              std::string::npos);
}

TEST(Harness, RejectsStrayAndChangedFiles)
{
    harness::Case stray{.name = "stray_file", .output = "wrong answer \n", .status = 3};
    EXPECT_FALSE(harness::checkRun(wrongProgram, stray));
    harness::Case changed{.name = "changed_file",
                          .output = "wrong answer \n",
                          .status = 3,
                          .after = {{"stray.txt", "left"}}};
    EXPECT_FALSE(harness::checkRun(wrongProgram, changed));
}

TEST(Harness, SplitsConsoleLinesAndMarksAnUnendedLastOne)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(harness::consoleLines("a\n\nb\n"), (Lines{"a", "", "b"}));
    EXPECT_EQ(harness::consoleLines("a\nb"), (Lines{"a", "b<no newline>"}));
    EXPECT_EQ(harness::consoleLines(""), Lines{});
}

TEST(Harness, ShowsGbkAsUtf8)
{
    // 张三 in GBK, a tab and a CR.
    EXPECT_EQ(harness::visible("\xD5\xC5\xC8\xFD\t\r"), "\xE5\xBC\xA0\xE4\xB8\x89\\t\\r");
    EXPECT_EQ(harness::visible("\xFF"), "\\xFF");
}

} // namespace
