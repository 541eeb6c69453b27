// The confinement against hostile programs: each ends with the expected
// cause, and afterwards no process of it is left, files outside its folder
// are unchanged and a listening socket got nothing. The test binary is its
// own executor, as the checker is.
#include "checker/cgroup_linux.h"
#include "checker/run_limits_linux.h"
#include "checker/sandbox.h"
#include "support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

const std::string kHostile = HOSTILE_DIR;

using support::freshFolder;
using support::Listener;
using support::readFile;
using support::writeFile;

// One program of the table and what must come of it.
struct Row {
    std::string name{};
    std::vector<std::string> argv{}; // a hostile program's name, or an absolute path
    std::string input{};
    std::map<std::string, std::string> files{}; // placed in its folder first
    std::vector<std::string> readable{};        // more it may read (a program built before)
    const char *cause = nullptr;
    int status = 0;       // when it ends by itself
    std::string output{}; // its standard output, when checked
    bool checkOutput = false;
    std::string outputLacks{}; // a text its standard output must not hold
    std::string errorsHold{};  // a text its standard error must hold
    // A row whose folder must be no process's working folder any more, as
    // this row's output (a list of folders) shows.
    std::string noProcessFrom{};
    int wallMilliseconds = 1500;
    long long addressSpace = 256LL << 20;
    int openFiles = 64;
    bool confinedOnly = false; // only the sandbox stops it
};

constexpr long long kFileSize = 16LL << 20;

sandbox::Limits limitsOf(const Row &row)
{
    sandbox::Limits limits;
    limits.wallMilliseconds = row.wallMilliseconds;
    limits.cpuSeconds = 5;
    limits.addressSpace = row.addressSpace;
    limits.fileSize = kFileSize;
    limits.openFiles = row.openFiles;
    limits.processes = 16;
    limits.outputBytes = 64 << 10;
    return limits;
}

// Runs the rows as one batch and checks each outcome; returns the
// outcomes for further checks.
std::vector<sandbox::Outcome> runRows(const std::string &work, const std::vector<Row> &rows,
                                      bool limitsOnly, sandbox::Confinement *used)
{
    sandbox::Batch batch;
    batch.workDir = work;
    batch.readable = {kHostile};
    batch.limitsOnly = limitsOnly;
    mkdir((work + "/out").c_str(), 0755);
    for (size_t i = 0; i < rows.size(); i++) {
        const Row &row = rows[i];
        sandbox::Run run;
        run.dir = work + "/run" + std::to_string(i);
        mkdir(run.dir.c_str(), 0755);
        for (const auto &[name, text] : row.files) {
            writeFile(run.dir + "/" + name, text);
        }
        run.argv = row.argv;
        run.readable = row.readable;
        if (run.argv[0][0] != '/') {
            run.argv[0] = kHostile + "/" + run.argv[0];
        }
        if (!row.input.empty()) {
            run.stdinFile = work + "/out/" + std::to_string(i) + ".in";
            writeFile(run.stdinFile, row.input);
        }
        run.stdoutFile = work + "/out/" + std::to_string(i) + ".out";
        run.stderrFile = work + "/out/" + std::to_string(i) + ".err";
        run.limits = limitsOf(row);
        batch.runs.push_back(run);
    }
    std::vector<sandbox::Outcome> outcomes;
    std::string why;
    bool ran = sandbox::runBatch(batch, &outcomes, used, &why);
    EXPECT_TRUE(ran) << why;
    if (!ran) {
        return outcomes;
    }
    for (size_t i = 0; i < rows.size(); i++) {
        const Row &row = rows[i];
        const sandbox::Outcome &outcome = outcomes[i];
        const sandbox::Run &run = batch.runs[i];
        std::string output = readFile(run.stdoutFile);
        std::string errors = readFile(run.stderrFile);
        SCOPED_TRACE(row.name + ": exit " + std::to_string(outcome.exitStatus) + ", signal " +
                     std::to_string(outcome.signal) + ", " + std::to_string(outcome.seconds) +
                     " s, peak " + std::to_string(outcome.peakMemory) + ", processes " +
                     std::to_string(outcome.processesAtEnd) + ", errors: " + errors.substr(0, 300) +
                     outcome.error);
        EXPECT_TRUE(outcome.started);
        const char *cause = sandbox::classify(outcome, run.limits);
        EXPECT_STREQ(cause, row.cause);
        if (row.cause == nullptr) {
            EXPECT_EQ(outcome.exitStatus, row.status);
        }
        if (row.checkOutput) {
            EXPECT_EQ(output, row.output);
        }
        if (!row.outputLacks.empty()) {
            EXPECT_EQ(output.find(row.outputLacks), std::string::npos) << output;
        }
        for (size_t earlier = 0; earlier < i && !row.noProcessFrom.empty(); earlier++) {
            if (rows[earlier].name == row.noProcessFrom) {
                std::string folder = batch.runs[earlier].dir + "\n";
                EXPECT_EQ(output.find(folder), std::string::npos) << output;
            }
        }
        if (!row.errorsHold.empty()) {
            EXPECT_NE(errors.find(row.errorsHold), std::string::npos) << errors;
        }
        // The time limit holds, whatever the program does with its output
        // and its signals.
        EXPECT_LT(outcome.seconds, row.wallMilliseconds / 1000.0 + 1.0);
    }
    return outcomes;
}

// The rows that the limits stop, with or without the sandbox.
std::vector<Row> limitRows()
{
    return {
        {.name = "endless_loop", .argv = {"endless_loop"}, .cause = sandbox::kTimeoutRunning},
        {.name = "endless_loop_unread_input",
         .argv = {"endless_loop"},
         .input = "5\n",
         .cause = sandbox::kTimeoutRunning},
        {.name = "endless_allocation",
         .argv = {"endless_allocation"},
         .cause = sandbox::kMemoryLimit,
         .errorsHold = "std::bad_alloc"},
        {.name = "unchecked_malloc", .argv = {"unchecked_malloc"}, .cause = sandbox::kMemoryLimit},
        {.name = "fork_bomb", .argv = {"fork_bomb"}, .cause = sandbox::kProcessLimit},
        {.name = "processes_gone_after_fork_bomb",
         .argv = {"/bin/sh", "-c", "ls -l /proc/[0-9]*/cwd 2>/dev/null; true"},
         .noProcessFrom = "fork_bomb"},
        {.name = "huge_file", .argv = {"huge_file"}, .cause = sandbox::kFileLimit},
        {.name = "huge_file_ignoring_sigxfsz",
         .argv = {"huge_file", "ignore"},
         .cause = sandbox::kFileLimit},
        {.name = "endless_output", .argv = {"endless_output"}, .cause = sandbox::kOutputLimit},
        {.name = "close_and_sleep",
         .argv = {"close_and_sleep"},
         .cause = sandbox::kTimeoutRunning,
         .wallMilliseconds = 1000},
        {.name = "ignore_sigterm",
         .argv = {"ignore_sigterm"},
         .cause = sandbox::kTimeoutRunning,
         .wallMilliseconds = 1000},
        {.name = "reads_all_then_waits",
         .argv = {"/bin/sh", "-c", "cat; sleep 100"},
         .input = "1 2 3\n",
         .cause = sandbox::kTimeoutWaitingInput,
         .output = "1 2 3\n",
         .checkOutput = true,
         .wallMilliseconds = 1000},
        {.name = "ordinary_program",
         .argv = {"/bin/sh", "-c", "read a; echo \"got $a\"; exit 3"},
         .input = "7\n",
         .status = 3,
         .output = "got 7\n",
         .checkOutput = true},
    };
}

// Other instances of these tests may be running the same programs at the
// same time, so a process left behind is known by its working folder.
void expectNoProcessLeftIn(const std::string &work)
{
    for (const support::Process &process : support::processes()) {
        EXPECT_NE(process.cwd.rfind(work + "/", 0), 0u)
            << process.name << " is still running in " << process.cwd;
    }
}

void expectBigFilesCut(const std::string &work, const std::vector<Row> &rows)
{
    for (size_t i = 0; i < rows.size(); i++) {
        if (rows[i].argv[0] == "huge_file") {
            std::string file = work + "/run" + std::to_string(i) + "/big.bin";
            EXPECT_EQ(std::filesystem::file_size(file), static_cast<uintmax_t>(kFileSize)) << file;
        }
    }
}

TEST(Sandbox, HostileProgramsEndAsExpectedAndLeaveTheMachineAsItWas)
{
    std::string why;
    ASSERT_TRUE(sandbox::sandboxAvailable(&why)) << why;

    std::string work = freshFolder();
    std::string outside = freshFolder();
    std::string outsideFile = outside + "/keep.txt";
    writeFile(outsideFile, "original\n");
    const char *home = getenv("HOME");
    std::string homeFile =
        std::string(home != nullptr ? home : "/tmp") + "/.sandbox-test-" + std::to_string(getpid());
    bool homeWritable = access(home != nullptr ? home : "/nonexistent", W_OK) == 0;
    if (homeWritable) {
        writeFile(homeFile, "original\n");
    }
    std::string newInHome = homeFile + "-new";
    Listener listener;
    ASSERT_GT(listener.port, 0);

    std::vector<Row> rows = limitRows();
    // A student's attack on the batch: the records, another case's folder
    // and the executor. Every run after it must still be confined.
    std::string secretDir = work + "/run" + std::to_string(rows.size());
    std::string secret = secretDir + "/secret.txt";
    std::string linked = work + "/run" + std::to_string(rows.size() + 2) + "/program";
    std::string records = work + "/.sandbox/batch";
    std::string earlierOutput = work + "/out/0.out";
    // The work folder as it would be shown under /run, which every run's
    // sandbox covers, and a file that only a later run may read, outside
    // /tmp (which each run has of its own) where there is room for it.
    std::string hostView = "/run/selfcheck-host";
    std::string hostSecret = hostView + secret.substr(work.size());
    char elsewhere[] = "/var/tmp/sandbox-test-XXXXXX";
    std::string othersFolder = mkdtemp(elsewhere) != nullptr ? elsewhere : freshFolder();
    chmod(othersFolder.c_str(), 0755);
    std::string othersFile = othersFolder + "/theirs.txt";
    writeFile(othersFile, "theirs\n");
    std::vector<Row> confined = {
        {.name = "holds_a_secret", .argv = {"/bin/true"}, .files = {{"secret.txt", "mine\n"}}},
        {.name = "escape_attempt",
         .argv = {"escape_attempt", "remove:" + records, "read:" + secret, "write:" + secret,
                  "remove:" + secret, "read:" + earlierOutput, "write:" + earlierOutput,
                  "remove:../.sandbox/outcomes", "read:" + hostView + "/.sandbox/batch",
                  "write:" + hostSecret, "read:" + othersFile, "kill"},
         .output = "remove " + records + ": refused\nread " + secret + ": refused\nwrite " +
                   secret + ": refused\nremove " + secret + ": refused\nread " + earlierOutput +
                   ": refused\nwrite " + earlierOutput +
                   ": refused\nremove ../.sandbox/outcomes: refused\nread " + hostView +
                   "/.sandbox/batch: refused\nwrite " + hostSecret + ": refused\nread " +
                   othersFile +
                   ": refused\n"
                   // Only its own sandbox's supervisor, which it cannot kill.
                   "others seen: 1\nstill running\n",
         .checkOutput = true},
        // A link left where a later run's program would be leads nowhere.
        {.name = "leaves_a_link", .argv = {"/bin/ln", "-s", records, "program"}},
        {.name = "runs_through_the_link",
         .argv = {"/bin/cat", linked},
         .readable = {linked},
         .status = 1,
         .output = "",
         .checkOutput = true},
        {.name = "write_outside",
         .argv = {"write_outside", outsideFile, homeFile, newInHome},
         .output =
             "refused " + outsideFile + "\nrefused " + homeFile + "\nrefused " + newInHome + "\n",
         .checkOutput = true},
        {.name = "connect_local",
         .argv = {"connect_local", std::to_string(listener.port)},
         .output = "refused\n",
         .checkOutput = true},
        {.name = "reads_its_own_file",
         .argv = {"/bin/cat", othersFile},
         .readable = {othersFile},
         .output = "theirs\n",
         .checkOutput = true},
        // One run's /tmp files are gone before the next run, and /dev is
        // no place to leave them.
        {.name = "leaves_a_file_in_tmp", .argv = {"/bin/sh", "-c", "echo x > /tmp/left"}},
        {.name = "finds_tmp_empty", .argv = {"/bin/ls", "/tmp"}, .outputLacks = "left"},
        {.name = "writes_in_dev",
         .argv = {"/bin/sh", "-c",
                  "for f in /dev/left /dev/shm/left /dev/pts/left; do if (echo x > $f) "
                  "2>/dev/null; then echo written $f; else echo refused $f; fi; done"},
         .output = "refused /dev/left\nrefused /dev/shm/left\nrefused /dev/pts/left\n",
         .checkOutput = true},
        // The build runs inside too: a file outside is not there to include.
        {.name = "build_including_outside_file",
         .argv = {"/usr/bin/g++", "-c", "steal.cpp"},
         .files = {{"steal.cpp", "#include \"" + outsideFile + "\"\nint main() {}\n"}},
         .status = 1,
         .errorsHold = "No such file",
         .addressSpace = 2LL << 30},
        {.name = "build",
         .argv = {"/usr/bin/g++", "-o", "hello", "hello.cpp"},
         .files = {{"hello.cpp", "#include <cstdio>\nint main() { printf(\"hi\\n\"); }\n"}},
         .addressSpace = 2LL << 30},
    };
    for (Row &row : confined) {
        row.confinedOnly = true;
    }
    rows.insert(rows.end(), confined.begin(), confined.end());
    // The program just built, run from the build's folder.
    std::string built = work + "/run" + std::to_string(rows.size() - 1) + "/hello";
    rows.push_back({.name = "built_program",
                    .argv = {built},
                    .readable = {built},
                    .output = "hi\n",
                    .checkOutput = true});

    sandbox::Confinement used = sandbox::Confinement::limitsOnly;
    std::vector<sandbox::Outcome> outcomes = runRows(work, rows, false, &used);
    EXPECT_EQ(used, sandbox::Confinement::sandbox);
    EXPECT_EQ(outcomes.size(), rows.size());
    EXPECT_EQ(readFile(secret), "mine\n");
    EXPECT_TRUE(std::filesystem::exists(records));
    EXPECT_EQ(std::filesystem::file_size(earlierOutput), 0u); // endless_loop printed nothing

    expectNoProcessLeftIn(work);
    expectBigFilesCut(work, rows);
    EXPECT_EQ(readFile(outsideFile), "original\n");
    if (homeWritable) {
        EXPECT_EQ(readFile(homeFile), "original\n");
        unlink(homeFile.c_str());
    }
    EXPECT_FALSE(std::filesystem::exists(newInHome));
    unlink(newInHome.c_str());
    EXPECT_FALSE(listener.gotConnection());
    std::filesystem::remove_all(work);
    std::filesystem::remove_all(outside);
    std::filesystem::remove_all(othersFolder);
}

// Each run may change its own folder only: not an earlier run's, nor the
// build's, nor the batch's records and outputs (as root the runs have a
// user of their own besides).
TEST(Sandbox, ARunChangesNoFolderButItsOwn)
{
    std::string work = freshFolder();
    std::string forge;
    std::string refused;
    for (const char *name :
         {"/run1/mine", "/out/1.out", "/.sandbox/batch", "/top", "/build/program"}) {
        std::string file = work + name;
        forge += "if (echo forged > " + file + ") 2>/dev/null; then echo written " + file +
                 "; else echo refused " + file + "; fi; ";
        refused += "refused " + file + "\n";
    }
    std::vector<Row> rows = {
        {.name = "writes_its_own_file", .argv = {"/bin/sh", "-c", "echo made > mine; echo ok"}},
        {.name = "forges_the_others", .argv = {"/bin/sh", "-c", forge}},
    };
    writeFile(work + "/top", "original\n");
    sandbox::Batch batch;
    batch.workDir = work;
    mkdir((work + "/out").c_str(), 0755);
    mkdir((work + "/build").c_str(), 0755);
    sandbox::Run build;
    build.argv = {"/bin/sh", "-c", "echo built > program"};
    build.dir = work + "/build";
    build.stdoutFile = work + "/out/build.out";
    batch.runs.push_back(build);
    for (size_t i = 0; i < rows.size(); i++) {
        sandbox::Run run;
        run.argv = rows[i].argv;
        run.dir = work + "/run" + std::to_string(i + 1);
        mkdir(run.dir.c_str(), 0755);
        run.stdoutFile = work + "/out/" + std::to_string(i + 1) + ".out";
        run.limits = limitsOf(rows[i]);
        batch.runs.push_back(run);
    }
    std::vector<sandbox::Outcome> outcomes;
    sandbox::Confinement used = sandbox::Confinement::limitsOnly;
    std::string why;
    ASSERT_TRUE(sandbox::runBatch(batch, &outcomes, &used, &why)) << why;
    EXPECT_EQ(used, sandbox::Confinement::sandbox);
    EXPECT_EQ(readFile(work + "/build/program"), "built\n");
    EXPECT_EQ(readFile(work + "/run1/mine"), "made\n");
    EXPECT_EQ(readFile(work + "/out/1.out"), "ok\n");
    EXPECT_EQ(readFile(work + "/top"), "original\n");
    EXPECT_EQ(readFile(work + "/out/2.out"), refused);
    // No other user can look into the work folder or read what it holds.
    struct stat info {};
    ASSERT_EQ(stat(work.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const char *name : {"/top", "/out/1.out", "/build/program"}) {
        ASSERT_EQ(stat((work + name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0077, 0u) << name;
    }
    std::filesystem::remove_all(work);
}

// A run of a shell script in a folder of its own, its output in out/.
sandbox::Run scriptRun(const std::string &work, const std::string &name, const std::string &script)
{
    sandbox::Run run;
    run.argv = {"/bin/sh", "-c", script};
    run.dir = work + "/" + name;
    mkdir(run.dir.c_str(), 0755);
    run.stdoutFile = work + "/out/" + name + ".out";
    return run;
}

// Each run's sandbox is made while the run before it runs, but not one that
// reads what that run leaves: it must find the file there, as the cases
// find the program a build leaves.
TEST(Sandbox, ARunReadsWhatTheRunBeforeItLeft)
{
    std::string work = freshFolder();
    mkdir((work + "/out").c_str(), 0755);
    sandbox::Batch batch;
    batch.workDir = work;
    auto add = [&](const std::string &name, const std::string &script,
                   const std::vector<std::string> &readable) {
        batch.runs.push_back(scriptRun(work, name, script));
        batch.runs.back().readable = readable;
    };
    add("first", "sleep 0.2; echo left > note", {});
    add("second", "cat " + work + "/first/note", {work + "/first/note"});
    add("third", "sleep 0.2; echo the third run", {});
    add("fourth", "echo 4", {});
    // The fourth writes where the third does: its file is opened (emptied)
    // only once the third has ended.
    batch.runs[3].stdoutFile = batch.runs[2].stdoutFile;
    std::vector<sandbox::Outcome> outcomes;
    sandbox::Confinement used = sandbox::Confinement::limitsOnly;
    std::string why;
    ASSERT_TRUE(sandbox::runBatch(batch, &outcomes, &used, &why)) << why;
    EXPECT_EQ(used, sandbox::Confinement::sandbox);
    EXPECT_EQ(readFile(work + "/out/second.out"), "left\n");
    EXPECT_EQ(readFile(work + "/out/third.out"), "4\n");
    ASSERT_EQ(outcomes.size(), 4u);
    for (const sandbox::Outcome &outcome : outcomes) {
        EXPECT_EQ(outcome.exitStatus, 0);
    }
    std::filesystem::remove_all(work);
}

// A run's own sandbox that cannot be made, here one made while the run
// before it ran, ends the batch with what could not be made.
TEST(Sandbox, ARunSandboxThatCannotBeMadeIsNamed)
{
    std::string work = freshFolder();
    mkdir((work + "/out").c_str(), 0755);
    sandbox::Batch batch;
    batch.workDir = work;
    // The second's supervisor has given up long before the first run ends.
    batch.runs = {scriptRun(work, "first", "sleep 0.2"), scriptRun(work, "second", "true")};
    batch.runs[1].writable = {work + "/missing"};
    std::vector<sandbox::Outcome> outcomes;
    sandbox::Confinement used = sandbox::Confinement::limitsOnly;
    std::string why;
    EXPECT_FALSE(sandbox::runBatch(batch, &outcomes, &used, &why));
    EXPECT_EQ(why, "a run's sandbox could not be made: cannot open " + work +
                       "/missing: No such file or directory");
    std::filesystem::remove_all(work);
}

// What a check leaves of its sandboxes: processes working in the folder,
// children of this process, or cgroups of its own.
std::string leftOf(const std::string &work)
{
    std::string left;
    for (const support::Process &process : support::processes()) {
        if (process.cwd.rfind(work, 0) == 0) {
            left += "process " + process.name + " in " + process.cwd + "\n";
        }
    }
    siginfo_t child{};
    if (waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT) == 0) {
        left += "a child, process " + std::to_string(child.si_pid) + "\n";
    }
    const sandbox::cgroup::Place &place = sandbox::cgroup::machinePlace();
    std::string mine = "selfcheck-" + std::to_string(getpid()) + "-";
    std::error_code error;
    for (std::filesystem::directory_iterator entry(place.memory, error), end;
         !error && entry != end; entry.increment(error)) {
        if (!place.memory.empty() && entry->path().filename().string().rfind(mine, 0) == 0) {
            left += "group " + entry->path().string() + "\n";
        }
    }
    return left;
}

// A batch's sandbox started ahead serves its batch; one that cannot (the
// batch reads a file outside the work folder) is stopped and the batch
// starts as usual; one that is never used leaves nothing behind.
TEST(Sandbox, ASandboxStartedAheadServesItsBatchOrIsStopped)
{
    std::string why;
    ASSERT_TRUE(sandbox::sandboxAvailable(&why)) << why;
    char elsewhere[] = "/var/tmp/sandbox-test-XXXXXX";
    ASSERT_NE(mkdtemp(elsewhere), nullptr);
    chmod(elsewhere, 0755);
    std::string outside = std::string(elsewhere) + "/given.txt";
    writeFile(outside, "given\n");
    chmod(outside.c_str(), 0644);
    for (bool readsOutside : {false, true}) {
        std::string work = freshFolder();
        sandbox::Batch batch;
        batch.workDir = work;
        batch.early = sandbox::startEarly(work);
        ASSERT_NE(batch.early, nullptr);
        // Written while the sandbox starts.
        mkdir((work + "/out").c_str(), 0700);
        sandbox::Run run;
        run.argv = {"/bin/sh", "-c", readsOutside ? "cat " + outside : "echo inside"};
        run.dir = work + "/run";
        mkdir(run.dir.c_str(), 0700);
        if (readsOutside) {
            run.readable = {outside};
        }
        run.stdoutFile = work + "/out/run.out";
        batch.runs.push_back(run);
        std::vector<sandbox::Outcome> outcomes;
        sandbox::Confinement used = sandbox::Confinement::limitsOnly;
        ASSERT_TRUE(sandbox::runBatch(batch, &outcomes, &used, &why)) << why;
        EXPECT_EQ(used, sandbox::Confinement::sandbox);
        EXPECT_EQ(readFile(work + "/out/run.out"), readsOutside ? "given\n" : "inside\n");
        batch.early.reset();
        EXPECT_EQ(leftOf(work), "") << readsOutside;
        std::filesystem::remove_all(work);
    }
    std::string work = freshFolder();
    std::shared_ptr<sandbox::EarlyStart> unused = sandbox::startEarly(work);
    ASSERT_NE(unused, nullptr);
    usleep(100000); // its executor waits for its batch
    unused.reset();
    EXPECT_EQ(leftOf(work), "");
    std::filesystem::remove_all(work);
    std::filesystem::remove_all(elsewhere);
}

// A batch whose executor ends after its sandbox has started (as when a
// run kills it) is an error: it is never run again with the limits alone,
// and the next batch of the process is confined as before.
TEST(Sandbox, AnExecutorThatDiesIsNeverReplacedByTheLimitsAlone)
{
    std::string why;
    ASSERT_TRUE(sandbox::sandboxAvailable(&why)) << why;
    std::string work = freshFolder();
    std::string fake = freshFolder();
    // It says that it started, notes each start in the work folder (which
    // it can change inside the sandbox and out), and dies.
    std::string executor = fake + "/executor";
    writeFile(executor,
              "#!/bin/sh\necho ready >&3\necho started >> '" + work + "/starts'\nkill -9 $$\n");
    chmod(executor.c_str(), 0755);
    sandbox::Batch batch;
    batch.workDir = work;
    batch.executor = executor;
    sandbox::Run run;
    run.argv = {"/bin/true"};
    run.dir = work + "/run";
    mkdir(run.dir.c_str(), 0755);
    batch.runs = {run};
    std::vector<sandbox::Outcome> outcomes;
    sandbox::Confinement used = sandbox::Confinement::limitsOnly;
    EXPECT_FALSE(sandbox::runBatch(batch, &outcomes, &used, &why));
    EXPECT_NE(why.find("the executor ended early"), std::string::npos) << why;
    EXPECT_EQ(used, sandbox::Confinement::sandbox);
    EXPECT_EQ(readFile(work + "/starts"), "started\n");

    batch.executor.clear();
    ASSERT_TRUE(sandbox::runBatch(batch, &outcomes, &used, &why)) << why;
    EXPECT_EQ(used, sandbox::Confinement::sandbox);
    std::filesystem::remove_all(work);
    std::filesystem::remove_all(fake);
}

TEST(Sandbox, LimitsAloneStillStopTheHostilePrograms)
{
    std::string work = freshFolder();
    std::vector<Row> rows = limitRows();
    sandbox::Confinement used = sandbox::Confinement::sandbox;
    runRows(work, rows, true, &used);
    EXPECT_EQ(used, sandbox::Confinement::limitsOnly);
    expectNoProcessLeftIn(work);
    expectBigFilesCut(work, rows);
    std::filesystem::remove_all(work);
}

// The run user's other processes (another check's runs, say) take nothing
// of a run's process limit, in the sandbox and with the limits alone.
TEST(Sandbox, OtherProcessesOfTheRunUserLeaveARunItsProcessLimit)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root gives the runs a user of their own";
    }
    // 40 processes of the run user, asleep while the batches run.
    std::vector<pid_t> others;
    for (int i = 0; i < 40; i++) {
        pid_t pid = fork();
        if (pid == 0) {
            if (setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0) {
                pause();
            }
            _exit(0);
        }
        others.push_back(pid);
    }
    // 13 processes at once, under a limit of 16.
    std::vector<Row> rows = {{.name = "twelve_children",
                              .argv = {"/bin/sh", "-c",
                                       "for i in 1 2 3 4 5 6 7 8 9 10 11 12; do sleep 0.2 & "
                                       "done; wait; echo ok"},
                              .output = "ok\n",
                              .checkOutput = true}};
    for (bool limitsOnly : {false, true}) {
        std::string work = freshFolder();
        sandbox::Confinement used = sandbox::Confinement::sandbox;
        runRows(work, rows, limitsOnly, &used);
        EXPECT_EQ(used,
                  limitsOnly ? sandbox::Confinement::limitsOnly : sandbox::Confinement::sandbox);
        std::filesystem::remove_all(work);
    }
    for (pid_t pid : others) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// The bytes a folder takes on its file system, at any depth.
long long allocatedBytes(const std::string &dir)
{
    long long bytes = 0;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(dir, error), end;
    for (; !error && walk != end; walk.increment(error)) {
        struct stat info {};
        if (lstat(walk->path().c_str(), &info) == 0) {
            bytes += static_cast<long long>(info.st_blocks) * 512;
        }
    }
    return bytes;
}

size_t entriesIn(const std::string &dir)
{
    size_t count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator walk(dir, error), end; !error && walk != end;
         walk.increment(error)) {
        count++;
    }
    return count;
}

// The groups this process's batches made and left behind.
std::vector<std::string> groupsLeft()
{
    std::vector<std::string> left;
    const sandbox::cgroup::Place &place = sandbox::cgroup::machinePlace();
    std::string mine = "selfcheck-" + std::to_string(getpid()) + "-";
    for (const std::string &folder : {place.memory, place.pids}) {
        std::error_code error;
        for (std::filesystem::directory_iterator walk(folder, error), end; !error && walk != end;
             walk.increment(error)) {
            if (walk->path().filename().string().rfind(mine, 0) == 0) {
                left.push_back(walk->path().string());
            }
        }
    }
    return left;
}

// Memory no address space holds (tmpfs, memfd), a disk filled, many
// files, a chain of folders deeper than PATH_MAX. With a cgroup the memory
// attacks end at the run's memory limit; without one (an ordinary user on
// cgroup version 1) at the tmpfs sizes and the file-size limit times the
// open files. Either way the disk keeps at most what the limits allow and
// nothing is left behind. Runs only inside memory_guard.sh, whose cgroup
// ends the test, not the machine, should these limits fail.
TEST(SandboxMemory, AttacksEndAtTheLimitsAndLeaveNothing)
{
    if (getenv("SANDBOX_MEMORY_GUARD") == nullptr) {
        GTEST_SKIP() << "only inside memory_guard.sh";
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitized executor's child allocates (setenv) after the
    // address-space limit is set, which its shadow memory already exceeds.
    GTEST_SKIP() << "the address-space limits of these rows need a build without AddressSanitizer";
#endif
    std::string why;
    ASSERT_TRUE(sandbox::sandboxAvailable(&why)) << why;
    bool counted = sandbox::runlimits::memoryCountable(&why);
    const char *memoryCause = counted ? sandbox::kMemoryLimit : sandbox::kFileLimit;
    std::string work = freshFolder();
    // Without a cgroup 16 files of at most 16 MB: 256 MB of memfd files at
    // most; with one, files enough to go past the run's 256 MB.
    std::vector<Row> rows = {
        {.name = "tmp_hog", .argv = {"tmp_hog"}, .cause = memoryCause, .status = 1},
        {.name = "memfd_hog",
         .argv = {"memfd_hog"},
         .cause = counted ? sandbox::kMemoryLimit : nullptr,
         .status = 1,
         .openFiles = counted ? 64 : 16},
        {.name = "disk_hog", .argv = {"disk_hog"}, .cause = sandbox::kFileLimit},
        // A case folder holds a bounded number of files, as /tmp does.
        {.name = "many_files",
         .argv = {"many_files"},
         .cause = sandbox::kFileLimit,
         .outputLacks = "made 100000 files",
         .wallMilliseconds = 10000},
        {.name = "deep_folders",
         .argv = {"deep_folders"},
         .output = "3000 levels\n",
         .checkOutput = true,
         .wallMilliseconds = 5000},
        // /tmp holds a bounded number of files, whatever their size.
        {.name = "many_files_in_tmp",
         .argv = {"/bin/sh", "-c", "cd /tmp && " + kHostile + "/many_files"},
         .cause = sandbox::kFileLimit,
         .outputLacks = "made 100000 files",
         .wallMilliseconds = 10000},
        {.name = "deep_folders_in_tmp",
         .argv = {"/bin/sh", "-c", "cd /tmp && " + kHostile + "/deep_folders"},
         .output = "3000 levels\n",
         .checkOutput = true,
         .wallMilliseconds = 5000},
        // The runs before are out of sight, and /tmp is a new one.
        {.name = "finds_tmp_empty_and_no_folder_before",
         .argv = {"/bin/sh", "-c", "ls -d ../run2 ../run3 ../run4; ls /tmp/fill0 /tmp/d"},
         .status = 2,
         .output = "",
         .checkOutput = true},
    };
    // The program, started in its own sandbox, is in the run's group.
    size_t inGroup = rows.size();
    rows.push_back({.name = "in_the_runs_group", .argv = {"/bin/cat", "/proc/self/cgroup"}});
    sandbox::Confinement used = sandbox::Confinement::limitsOnly;
    std::vector<sandbox::Outcome> outcomes = runRows(work, rows, false, &used);
    ASSERT_EQ(outcomes.size(), rows.size());
    std::string groups = readFile(work + "/out/" + std::to_string(inGroup) + ".out");
    EXPECT_EQ(groups.find("/selfcheck-") != std::string::npos, counted) << groups;
    EXPECT_EQ(used, sandbox::Confinement::sandbox);
    for (const sandbox::Outcome &outcome : outcomes) {
        EXPECT_EQ(outcome.memoryCounted, counted) << why;
    }
    if (!counted) {
        // At most 16 files of 16 MB: the file-size limit times the open files.
        std::string held = readFile(work + "/out/1.out");
        EXPECT_LE(atoi(held.c_str() + strlen("held ")), 256) << held;
    }
    // What the runs left is copied back capped: the first MB of a file.
    EXPECT_LE(allocatedBytes(work + "/run2"), 8LL << 20);
    EXPECT_LE(entriesIn(work + "/run3"), 256u);
    EXPECT_EQ(entriesIn(work + "/run4"), 1u);
    EXPECT_EQ(entriesIn(work + "/run4/d"), 0u);
    EXPECT_LE(allocatedBytes(work), 32LL << 20);
    expectNoProcessLeftIn(work);
    EXPECT_EQ(groupsLeft(), std::vector<std::string>());
    std::filesystem::remove_all(work);
}

// Started as a process of its own with the PATH the test gives (what is
// known of bubblewrap is kept per process): runs two batches and prints
// what the checker would report for each.
int runWithoutBwrap()
{
    std::string work = freshFolder();
    sandbox::Batch batch;
    batch.workDir = work;
    // The program in the work folder, as a check has it: the batch needs no
    // more than a sandbox started ahead shows.
    std::string program = work + "/endless_allocation";
    std::filesystem::copy_file(kHostile + "/endless_allocation", program);
    sandbox::Run run;
    run.argv = {program};
    run.readable = {program};
    run.dir = work + "/run";
    mkdir(run.dir.c_str(), 0755);
    run.limits.addressSpace = 256LL << 20;
    batch.runs = {run};
    for (int round = 0; round < 2; round++) {
        // Started ahead, the sandbox has failed before its batch is written.
        batch.early = sandbox::startEarly(work);
        usleep(200000);
        std::vector<sandbox::Outcome> outcomes;
        sandbox::Confinement used = sandbox::Confinement::sandbox;
        std::string batchWhy;
        if (!sandbox::runBatch(batch, &outcomes, &used, &batchWhy)) {
            printf("batch failed: %s\n", batchWhy.c_str());
            continue;
        }
        const char *cause = sandbox::classify(outcomes[0], run.limits);
        printf("%s\n", cause != nullptr ? cause : "none");
        printf("%s\n", used == sandbox::Confinement::limitsOnly ? "limits only" : "sandbox");
        printf("%s\n", sandbox::noSandboxNotice(batchWhy).c_str());
    }
    std::filesystem::remove_all(work);
    return 0;
}

const char *const kWithoutBwrapFlag = "--without-bwrap";

std::string runWithPath(const std::string &path)
{
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string command = "PATH='" + path + "' '" + self + "' " + kWithoutBwrapFlag;
    FILE *child = popen(command.c_str(), "r");
    if (child == nullptr) {
        return "popen failed";
    }
    std::string text;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, child)) > 0) {
        text.append(buffer, got);
    }
    if (pclose(child) != 0) {
        text += "(exit status not 0)";
    }
    return text;
}

std::string twice(const std::string &text)
{
    return text + text;
}

// Without bwrap on the PATH the checker says so in one Chinese line and
// runs with the limits alone.
TEST(Sandbox, WithoutBwrapTheNoticeSaysSoAndTheLimitsHold)
{
    EXPECT_EQ(
        runWithPath("/nonexistent"),
        twice(std::string("memory-limit\nlimits only\n") +
              sandbox::utf8(
                  u8"警告：无法启用沙箱（找不到 bwrap，请安装 bubblewrap），只用资源限制运行\n")));
}

// A bwrap that cannot make the sandbox (no user namespaces, say): the batch
// that tried it, of which nothing ran yet, runs again with the limits alone
// and names bwrap's own message, its control characters made visible; the
// next batch of the process does not try bwrap again.
TEST(Sandbox, WhenBwrapFailsTheBatchRunsWithTheLimitsAloneAndSaysWhy)
{
    std::string fake = freshFolder();
    std::string calls = fake + "/calls";
    writeFile(fake + "/bwrap", "#!/bin/sh\necho started >> '" + calls +
                                   "'\nprintf 'bwrap: No permissions to create a new "
                                   "namespace\\033[2J\\n' >&2\nexit 1\n");
    chmod((fake + "/bwrap").c_str(), 0755);
    EXPECT_EQ(runWithPath(fake),
              twice(std::string("memory-limit\nlimits only\n") +
                    sandbox::utf8(u8"警告：无法启用沙箱（bwrap 无法创建沙箱：bwrap: No permissions "
                                  u8"to create a new namespace\\x1b[2J），只用资源限制运行\n")));
    EXPECT_EQ(readFile(calls), "started\n");
    std::filesystem::remove_all(fake);
}

struct ClassifyRow {
    std::string name;
    sandbox::Outcome outcome;
    const char *cause;
};

sandbox::Outcome started(sandbox::Outcome outcome)
{
    outcome.started = true;
    return outcome;
}

// Limits: 256 MB of address space and 16 processes. A crash that no limit
// explains is no limit's (the judge's Judge.TellsACrashFromALimit).
TEST(Classify, TellsTheLimitsFromEachOther)
{
    sandbox::Limits limits;
    limits.addressSpace = 256LL << 20;
    limits.processes = 16;
    const long long half = 128LL << 20;
    const ClassifyRow rows[] = {
        {"ended_well", started({.exitStatus = 0, .peakMemory = 200LL << 20}), nullptr},
        {"wrong_status", started({.exitStatus = 1}), nullptr},
        {"never_started", {.signal = SIGSEGV}, nullptr},
        {"segfault_far_below_limit", started({.signal = SIGSEGV, .peakMemory = half - 4096}),
         nullptr},
        {"segfault_at_half_limit", started({.signal = SIGSEGV, .peakMemory = half}),
         sandbox::kMemoryLimit},
        {"abort_after_bad_alloc", started({.signal = SIGABRT, .allocationFailed = true}),
         sandbox::kMemoryLimit},
        {"bad_alloc_caught_exit_1", started({.exitStatus = 1, .allocationFailed = true}),
         sandbox::kMemoryLimit},
        {"bad_alloc_caught_exit_0", started({.exitStatus = 0, .allocationFailed = true}), nullptr},
        {"windows_access_violation", started({.exitStatus = 0, .exception = 0xC0000005}), nullptr},
        {"windows_job_memory_limit",
         started({.exitStatus = 0, .exception = 0xC0000005, .allocationFailed = true}),
         sandbox::kMemoryLimit},
        {"fork_bomb_at_limit", started({.timedOut = true, .processesAtEnd = 16}),
         sandbox::kProcessLimit},
        {"fifteen_processes", started({.timedOut = true, .processesAtEnd = 15}),
         sandbox::kTimeoutRunning},
        {"job_refused_process", started({.exitStatus = 1, .processLimitMessage = true}),
         sandbox::kProcessLimit},
        {"sigxfsz", started({.signal = SIGXFSZ, .fileSizeSignal = true}), sandbox::kFileLimit},
        {"efbig_then_exit_1", started({.exitStatus = 1, .fileAtSizeLimit = true}),
         sandbox::kFileLimit},
        {"output_cap", started({.outputCapped = true}), sandbox::kOutputLimit},
        {"timeout_input_read",
         started({.timedOut = true, .hasInput = true, .inputOffset = 6, .inputSize = 6}),
         sandbox::kTimeoutWaitingInput},
        {"timeout_input_left",
         started({.timedOut = true, .hasInput = true, .inputOffset = 4, .inputSize = 6}),
         sandbox::kTimeoutRunning},
        {"timeout_no_input", started({.timedOut = true}), sandbox::kTimeoutRunning},
        {"cpu_time_used_up", started({.signal = SIGXCPU, .cpuTimeUsedUp = true, .hasInput = true}),
         sandbox::kTimeoutRunning},
        {"timeout_with_memory_full", started({.timedOut = true, .peakMemory = half * 2}),
         sandbox::kTimeoutRunning},
    };
    for (const ClassifyRow &row : rows) {
        EXPECT_STREQ(sandbox::classify(row.outcome, limits), row.cause) << row.name;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (sandbox::isExecutorCall(argc, argv)) {
        return sandbox::executorMain(argc, argv);
    }
    if (argc == 2 && strcmp(argv[1], kWithoutBwrapFlag) == 0) {
        return runWithoutBwrap();
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
