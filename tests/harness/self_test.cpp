// The harness must notice each kind of mismatch and say where it lies.
#include "harness.h"

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

const char wrongProgram[] = "harness_wrong_program";

TEST(Harness, AcceptsWhatTheProgramReallyDid)
{
    cases::Case row{.name = "truth",
                    .output = "wrong answer \n",
                    .status = 3,
                    .after = {{"stray.txt", "left behind"}}};
    EXPECT_TRUE(harness::checkRun(wrongProgram, row));
}

TEST(Harness, RejectsOtherOutputAndShowsWhereItDiffers)
{
    cases::Case row{.name = "other_output",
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
    cases::Case row{.name = "other_status",
                    .output = "wrong answer \n",
                    .after = {{"stray.txt", "left behind"}}};
    ::testing::AssertionResult result = harness::checkRun(wrongProgram, row);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("exit status: expected 0, got 3"),
              std::string::npos);
}

TEST(Harness, RejectsStrayAndChangedFiles)
{
    cases::Case stray{.name = "stray_file", .output = "wrong answer \n", .status = 3};
    EXPECT_FALSE(harness::checkRun(wrongProgram, stray));
    cases::Case changed{.name = "changed_file",
                        .output = "wrong answer \n",
                        .status = 3,
                        .after = {{"stray.txt", "left"}}};
    EXPECT_FALSE(harness::checkRun(wrongProgram, changed));
}

TEST(Harness, SplitsConsoleLinesAndMarksAnUnendedLastOne)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(runner::consoleLines("a\n\nb\n"), (Lines{"a", "", "b"}));
    EXPECT_EQ(runner::consoleLines("a\nb"), (Lines{"a", "b<no newline>"}));
    EXPECT_EQ(runner::consoleLines(""), Lines{});
}

// Standard input is a file, and its offset afterwards says how much of it
// the program took.
TEST(Harness, ReportsHowMuchInputWasRead)
{
    runner::Result cat = runner::runPath("/bin/cat", "abc", {});
    EXPECT_EQ(cat.output, "abc");
    EXPECT_EQ(cat.inputRead, 3);
    runner::Result wrong = runner::runProgram(wrongProgram, "typed but never read\n");
    EXPECT_EQ(wrong.inputRead, 0);

    cases::Case quiet{
        .name = "reads_nothing", .input = "abc", .output = "abc", .readsNoInput = true};
    ::testing::AssertionResult result = harness::checkResult(quiet, cat);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("read 3 bytes of standard input"),
              std::string::npos)
        << result.message();
}

TEST(Harness, KeepsOnlyTheTailOfALongOutput)
{
    std::string input = std::string(300000, 'x') + "end";
    runner::Result cat = runner::runPath("/bin/cat", input, {}, {.outputTail = 4});
    EXPECT_EQ(cat.output, "xend");
}

// A program that closes its standard output and error and keeps running is
// still stopped when its time is up.
TEST(Harness, TimeLimitHoldsAfterTheOutputIsClosed)
{
    char name[] = "/tmp/course-harness-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    const char script[] = "#!/bin/sh\nexec >&- 2>&-\nexec sleep 60\n";
    ASSERT_EQ(write(fd, script, sizeof script - 1), static_cast<ssize_t>(sizeof script - 1));
    close(fd);
    chmod(name, 0700);
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    runner::Result result = runner::runPath(name, "", {}, {.timeoutSeconds = 2});
    timespec end;
    clock_gettime(CLOCK_MONOTONIC, &end);
    unlink(name);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status, 128 + SIGKILL);
    EXPECT_LT(end.tv_sec - start.tv_sec, 10);
}

// What a run leaves is read back only as far as a comparison needs: a
// wanted file up to the cap, then its size and the hash of all of it;
// another file's size only; a FIFO and a link are not opened.
TEST(Harness, ListsAFolderWithinItsLimits)
{
    char name[] = "/tmp/course-harness-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string dir = name;
    std::string longText(100000, 'a'), otherLong = longText;
    otherLong.back() = 'b'; // the same start: only the hash tells them apart
    runner::placeFiles(dir, {{"small.txt", "abc"},
                             {"long.txt", longText},
                             {"long2.txt", otherLong},
                             {"pipe", cases::fifo()},
                             {"zero", cases::symlinkTo("/dev/zero")}});
    int fd = open((dir + "/sparse.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 5 << 20), 0);
    close(fd);
    runner::ListLimits limits{.fileBytes = 1000, .wanted = {"small.txt", "long.txt", "long2.txt"}};
    cases::Files files = runner::listFiles(dir, limits);
    EXPECT_EQ(files["small.txt"], cases::Entry("abc"));
    EXPECT_EQ(files["long.txt"].bytes, longText.substr(0, 1000));
    EXPECT_EQ(files["long.txt"].size, 100000);
    EXPECT_EQ(files["long.txt"].hash, cases::hashBytes(longText.data(), longText.size()));
    EXPECT_NE(files["long.txt"], files["long2.txt"]);
    EXPECT_NE(files["long.txt"], cases::Entry(longText.substr(0, 1000)));
    EXPECT_EQ(files["sparse.bin"].bytes, "");
    EXPECT_EQ(files["sparse.bin"].size, 5 << 20);
    EXPECT_EQ(files["pipe"], cases::fifo());
    EXPECT_EQ(files["zero"], cases::symlinkTo("/dev/zero"));
    // Beyond the number of entries, the wanted ones are still listed.
    limits.entries = 1;
    files = runner::listFiles(dir, limits);
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(files.count("small.txt") + files.count("long.txt") + files.count("long2.txt"), 3u);
    std::string remove = "rm -rf " + dir;
    EXPECT_EQ(system(remove.c_str()), 0);
}

TEST(Harness, ShowsGbkAsUtf8)
{
    // 张三 in GBK, a tab and a CR.
    EXPECT_EQ(runner::visible("\xD5\xC5\xC8\xFD\t\r"), "\xE5\xBC\xA0\xE4\xB8\x89\\t\\r");
    EXPECT_EQ(runner::visible("\xFF"), "\\xFF");
}

} // namespace
