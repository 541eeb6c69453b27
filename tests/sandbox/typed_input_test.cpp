// A run's input typed on a terminal (Run::typedInput), with the sandbox and
// with the limits alone: every byte reaches the program as it is, the end
// of input is seen where the case ends it, a wait beyond the input is
// stopped at once and told from a loop, and each line's place in the output
// is where the program asked for it. The test binary is its own executor.
#include "checker/sandbox.h"
#include "support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using support::freshFolder;
using support::readFile;
using support::writeFile;

struct Typed {
    std::vector<std::string> argv;
    std::string input;
    bool inputEnds = true;
    int cpuMilliseconds = 0;
    int shortCpuMilliseconds = 0;
    int wallMilliseconds = 10000;
};

// Runs the runs as one batch; the outputs come back in *outputs.
std::vector<sandbox::Outcome> runTyped(const std::vector<Typed> &typed, bool limitsOnly,
                                       std::vector<std::string> *outputs)
{
    std::string work = freshFolder();
    sandbox::Batch batch;
    batch.workDir = work;
    batch.limitsOnly = limitsOnly;
    for (size_t i = 0; i < typed.size(); i++) {
        sandbox::Run run;
        run.argv = typed[i].argv;
        run.dir = work + "/run" + std::to_string(i);
        mkdir(run.dir.c_str(), 0755);
        run.stdinFile = work + "/" + std::to_string(i) + ".in";
        writeFile(run.stdinFile, typed[i].input);
        run.stdoutFile = work + "/" + std::to_string(i) + ".out";
        run.stderrFile = work + "/" + std::to_string(i) + ".err";
        run.typedInput = true;
        run.inputEnds = typed[i].inputEnds;
        run.limits.wallMilliseconds = typed[i].wallMilliseconds;
        run.limits.cpuMilliseconds = typed[i].cpuMilliseconds;
        run.shortCpuMilliseconds = typed[i].shortCpuMilliseconds;
        batch.runs.push_back(run);
    }
    std::vector<sandbox::Outcome> outcomes;
    sandbox::Confinement used;
    std::string why;
    EXPECT_TRUE(sandbox::runBatch(batch, &outcomes, &used, &why)) << why;
    outputs->clear();
    for (const sandbox::Run &run : batch.runs) {
        outputs->push_back(readFile(run.stdoutFile));
    }
    std::filesystem::remove_all(work);
    return outcomes;
}

// Every control byte a terminal could take for a key (NUL, ^C, ^D, ^Q, ^S,
// ^Z, CR, DEL, ESC), bytes above 0x7F, a line of 10 000 bytes (more than a
// terminal's line buffer) and a last line without its newline.
std::string awkwardInput()
{
    std::string input = std::string("a\0b\x03\x04\x11\x13\x1A\r\x7F\x1B[A\xFF\xFE\n", 15);
    input += std::string(10000, 'x') + "\n";
    input += "\xC4\xE3\xBA\xC3 end";
    return input;
}

class TypedInput : public ::testing::TestWithParam<bool> {};

TEST_P(TypedInput, EveryByteArrivesAsItIsAndTheEndIsSeen)
{
    std::vector<std::string> outputs;
    std::vector<sandbox::Outcome> outcomes =
        runTyped({{.argv = {"/bin/cat"}, .input = awkwardInput()}}, GetParam(), &outputs);
    ASSERT_EQ(outcomes.size(), 1u);
    const sandbox::Outcome &cat = outcomes[0];
    EXPECT_TRUE(cat.started) << cat.error;
    EXPECT_FALSE(cat.timedOut);
    EXPECT_EQ(cat.exitStatus, 0);
    EXPECT_EQ(outputs[0], awkwardInput());
    EXPECT_EQ(cat.inputOffset, static_cast<long long>(awkwardInput().size()));
}

TEST_P(TypedInput, AWaitForMoreIsStoppedAtOnceAndALoopIsNoWait)
{
    std::vector<std::string> outputs;
    std::vector<sandbox::Outcome> outcomes =
        runTyped({{.argv = {"/bin/cat"}, .input = "1\n2\n", .inputEnds = false},
                  {.argv = {"/bin/sh", "-c", "read x; while :; do :; done"},
                   .input = "1\n",
                   .inputEnds = false,
                   .cpuMilliseconds = 400}},
                 GetParam(), &outputs);
    ASSERT_EQ(outcomes.size(), 2u);
    const sandbox::Outcome &waits = outcomes[0];
    EXPECT_TRUE(waits.waitingKnown);
    EXPECT_TRUE(waits.waitingForInput);
    EXPECT_LT(waits.seconds, 2.0); // not the 10 s of its limit
    EXPECT_EQ(outputs[0], "1\n2\n");
    EXPECT_STREQ(sandbox::classify(waits, sandbox::Limits{}), sandbox::kTimeoutWaitingInput);
    const sandbox::Outcome &loops = outcomes[1];
    EXPECT_TRUE(loops.waitingKnown);
    EXPECT_FALSE(loops.waitingForInput);
    EXPECT_TRUE(loops.cpuTimeUsedUp);
    EXPECT_GE(loops.cpuSeconds, 0.4);
    EXPECT_LT(loops.seconds, 3.0);
    EXPECT_STREQ(sandbox::classify(loops, sandbox::Limits{}), sandbox::kTimeoutRunning);
}

// In the run's own sandbox as well, its input and output are terminals (the
// supervisor's, from that sandbox's /dev), not the pipes a runner without
// terminals falls back on.
TEST_P(TypedInput, InputAndOutputAreTerminals)
{
    std::vector<std::string> outputs;
    std::vector<sandbox::Outcome> outcomes =
        runTyped({{.argv = {"/bin/sh", "-c", "read x; test -t 0 && test -t 1 && echo \"tty $x\""},
                   .input = "1\n"}},
                 GetParam(), &outputs);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].exitStatus, 0) << outcomes[0].error;
    EXPECT_EQ(outputs[0], "tty 1\n");
}

std::string confinementName(const ::testing::TestParamInfo<bool> &param)
{
    return param.param ? "LimitsAlone" : "Sandbox";
}

INSTANTIATE_TEST_SUITE_P(Confinement, TypedInput, ::testing::Values(false, true), confinementName);

// Judge data of many lines: past the first lines the rest comes in pieces,
// so the run takes no longer than with the input in a file.
TEST(TypedInput, ManyLinesArriveWholeAndQuickly)
{
    std::string input;
    for (int i = 0; i < 20000; i++) {
        input += std::to_string(i) + "\n";
    }
    std::vector<std::string> outputs;
    std::vector<sandbox::Outcome> outcomes =
        runTyped({{.argv = {"/bin/cat"}, .input = input}}, false, &outputs);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].exitStatus, 0);
    EXPECT_EQ(outputs[0], input);
    EXPECT_LT(outcomes[0].seconds, 2.0);
    EXPECT_EQ(outcomes[0].inputPlaces.size(), 20000u);
}

// The shell writes each prompt at once, so a line's place is the number of
// bytes written before the read that took it.
TEST(TypedInput, EachLineIsPlacedAfterTheOutputBeforeItsRead)
{
    std::vector<std::string> outputs;
    std::vector<sandbox::Outcome> outcomes = runTyped(
        {{.argv = {"/bin/sh", "-c", "printf 'a:'; read x; printf 'bc:'; read y; echo \"$x$y\""},
          .input = "1\n2\n"}},
        false, &outputs);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outputs[0], "a:bc:12\n");
    EXPECT_EQ(outcomes[0].inputPlaces, (std::vector<long long>{2, 5}));
}

// After two runs ran out of their time, the next one gets its shorter
// limit and says so.
TEST(TypedInput, RepeatedTimeoutsCutTheNextLimitShort)
{
    Typed loop = {.argv = {"/bin/sh", "-c", "while :; do :; done"},
                  .input = "",
                  .cpuMilliseconds = 600,
                  .shortCpuMilliseconds = 100};
    std::vector<std::string> outputs;
    std::vector<sandbox::Outcome> outcomes = runTyped({loop, loop, loop}, false, &outputs);
    ASSERT_EQ(outcomes.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_TRUE(outcomes[i].cpuTimeUsedUp) << i;
        EXPECT_EQ(outcomes[i].cutShort, i == 2) << i;
    }
    EXPECT_LT(outcomes[2].cpuSeconds, 0.4);
    EXPECT_GE(outcomes[0].cpuSeconds, 0.6);
    // A program that sleeps runs out of its wall-clock time: the same.
    Typed sleeps = {.argv = {"/bin/sleep", "30"},
                    .input = "",
                    .cpuMilliseconds = 1000,
                    .shortCpuMilliseconds = 250,
                    .wallMilliseconds = 2000};
    outcomes = runTyped({sleeps, sleeps, sleeps}, false, &outputs);
    ASSERT_EQ(outcomes.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_TRUE(outcomes[i].timedOut) << i;
        EXPECT_FALSE(outcomes[i].waitingForInput) << i;
        EXPECT_EQ(outcomes[i].cutShort, i == 2) << i;
    }
    EXPECT_GE(outcomes[0].seconds, 2.0);
    EXPECT_LT(outcomes[2].seconds, 1.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (sandbox::isExecutorCall(argc, argv)) {
        return sandbox::executorMain(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
