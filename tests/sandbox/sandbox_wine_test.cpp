// The Windows confinement under Wine: each hostile .exe runs through
// job_runner.exe in the Job Object that selfcheck.exe runs every program
// in, and Wine itself runs inside the Linux sandbox, so that a limit Wine
// does not enforce cannot harm the machine.
// The test prints which of the job's limits Wine enforced.
#include "checker/sandbox.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace {

using support::freshFolder;
using support::readFile;
using support::writeFile;

const std::string kWindowsDir = WINDOWS_HOSTILE_DIR;

// What job_runner.exe printed: "key=value" fields.
std::map<std::string, std::string> fields(const std::string &line)
{
    std::map<std::string, std::string> result;
    std::istringstream in(line);
    std::string field;
    while (in >> field) {
        size_t equals = field.find('=');
        if (equals != std::string::npos) {
            result[field.substr(0, equals)] = field.substr(equals + 1);
        }
    }
    return result;
}

struct WineRow {
    std::string name;
    std::string program; // hostile .exe
    std::vector<std::string> args{};
    int seconds = 3;
};

std::string windowsPath(const std::string &path)
{
    std::string result = "Z:" + path;
    for (char &c : result) {
        if (c == '/') {
            c = '\\';
        }
    }
    return result;
}

void giveTo(const std::string &dir, uid_t user)
{
    std::error_code error;
    EXPECT_EQ(lchown(dir.c_str(), user, user), 0);
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir, error)) {
        EXPECT_EQ(lchown(entry.path().c_str(), user, user), 0) << entry.path();
    }
}

TEST(Wine, HostileProgramsInAJobInsideTheSandbox)
{
    const char *prefix = getenv("WINEPREFIX");
    if (prefix == nullptr || !std::filesystem::exists(std::string(prefix) + "/system.reg")) {
        GTEST_SKIP() << "no ready Wine prefix in WINEPREFIX";
    }
    std::string why;
    ASSERT_TRUE(sandbox::sandboxAvailable(&why)) << why;

    // Wine writes into its prefix: the runs get a copy of their own.
    std::string work = freshFolder();
    std::string ownPrefix = work + "/prefix";
    std::filesystem::copy(prefix, ownPrefix,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::copy_symlinks);
    if (geteuid() == 0) {
        giveTo(ownPrefix, 65534); // the runs' user must own the prefix
    }
    std::string outside = freshFolder();
    std::string outsideFile = outside + "/keep.txt";
    writeFile(outsideFile, "original\n");
    support::Listener listener;
    ASSERT_GT(listener.port, 0);

    const std::vector<WineRow> rows = {
        {.name = "endless_loop", .program = "endless_loop.exe"},
        // Without the job's memory limit these fill 2 GB: time for that.
        {.name = "endless_allocation", .program = "endless_allocation.exe", .seconds = 15},
        {.name = "unchecked_malloc", .program = "unchecked_malloc.exe", .seconds = 15},
        {.name = "fork_bomb", .program = "fork_bomb.exe"},
        {.name = "huge_file", .program = "huge_file.exe"},
        {.name = "write_outside",
         .program = "write_outside.exe",
         .args = {windowsPath(outsideFile)}},
        {.name = "connect_local",
         .program = "connect_local.exe",
         .args = {std::to_string(listener.port)}},
        {.name = "close_and_sleep", .program = "close_and_sleep.exe", .seconds = 2},
        {.name = "endless_output", .program = "endless_output.exe"},
    };
    sandbox::Batch batch;
    batch.workDir = work;
    batch.readable = {kWindowsDir};
    mkdir((work + "/out").c_str(), 0755);
    for (size_t i = 0; i < rows.size(); i++) {
        const WineRow &row = rows[i];
        sandbox::Run run;
        run.dir = work + "/run" + std::to_string(i);
        mkdir(run.dir.c_str(), 0755);
        run.argv = {"wine", kWindowsDir + "/job_runner.exe", std::to_string(row.seconds),
                    windowsPath(kWindowsDir + "/" + row.program)};
        run.argv.insert(run.argv.end(), row.args.begin(), row.args.end());
        run.writable = {ownPrefix}; // one prefix for all the runs: Wine takes long to make one
        run.env = {"PATH=/usr/bin:/bin", "HOME=" + run.dir, "WINEPREFIX=" + ownPrefix,
                   "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
        run.stdoutFile = work + "/out/" + std::to_string(i) + ".out";
        run.stderrFile = work + "/out/" + std::to_string(i) + ".err";
        run.watchMemory = false;
        // The Linux limits are the backstop: Wine's own processes and
        // threads count against the process limit, and a 32-bit program
        // cannot use more than its 4 GB of address space anyway.
        run.limits.wallMilliseconds = row.seconds * 1000 + 30000;
        run.limits.cpuSeconds = 60;
        run.limits.addressSpace = 0;
        run.limits.fileSize = 16LL << 20;
        run.limits.openFiles = 1024;
        run.limits.processes = 400;
        batch.runs.push_back(run);
    }
    std::vector<sandbox::Outcome> outcomes;
    sandbox::Confinement used = sandbox::Confinement::limitsOnly;
    ASSERT_TRUE(sandbox::runBatch(batch, &outcomes, &used, &why)) << why;
    EXPECT_EQ(used, sandbox::Confinement::sandbox);

    std::map<std::string, std::map<std::string, std::string>> seen;
    std::map<std::string, std::string> dirOf;
    for (size_t i = 0; i < rows.size(); i++) {
        std::string line = readFile(batch.runs[i].stdoutFile);
        SCOPED_TRACE(rows[i].name + ": " + outcomes[i].error + line +
                     readFile(batch.runs[i].stderrFile).substr(0, 300));
        EXPECT_TRUE(outcomes[i].started);
        EXPECT_EQ(outcomes[i].exitStatus, 0) << "job_runner.exe itself failed";
        seen[rows[i].name] = fields(line);
        seen[rows[i].name]["child_output"] = readFile(batch.runs[i].dir + "/child.out");
        // What the run's cgroup saw, where there is one.
        seen[rows[i].name]["counted"] = outcomes[i].memoryCounted ? "1" : "0";
        seen[rows[i].name]["group_limit"] = outcomes[i].allocationFailed ? "1" : "0";
        dirOf[rows[i].name] = batch.runs[i].dir;
    }

    // The time limit holds, with the program's output closed too, and
    // TerminateJobObject ends the job's processes.
    EXPECT_EQ(seen["endless_loop"]["cause"], "timeout-running");
    EXPECT_EQ(seen["close_and_sleep"]["cause"], "timeout-running");
    EXPECT_LT(std::stod("0" + seen["close_and_sleep"]["seconds"]), 3.0);
    EXPECT_EQ(seen["endless_output"]["cause"], "output-limit");
    EXPECT_LE(std::filesystem::file_size(dirOf["endless_output"] + "/child.out"), 1u << 20);
    // Where Wine does not enforce the memory limit, the 32-bit program runs
    // out of its own address space: a failed allocation all the same. The
    // run's cgroup, where there is one, counts all of Wine's memory and
    // stops it before that (1 GB for a run without an address-space limit).
    bool memoryEnforced = seen["endless_allocation"]["memory_message"] == "1";
    if (seen["endless_allocation"]["counted"] == "1" && !memoryEnforced) {
        for (const char *name : {"endless_allocation", "unchecked_malloc"}) {
            EXPECT_EQ(seen[name]["group_limit"], "1") << name;
        }
    } else if (memoryEnforced) {
        EXPECT_EQ(seen["endless_allocation"]["cause"], "memory-limit");
        EXPECT_EQ(seen["unchecked_malloc"]["cause"], "memory-limit");
    } else {
        EXPECT_EQ(seen["endless_allocation"]["cause"], "memory-limit");
        EXPECT_EQ(seen["unchecked_malloc"]["exception"], "0xc0000005");
    }
    bool processesEnforced = seen["fork_bomb"]["process_message"] == "1";
    if (processesEnforced) {
        EXPECT_EQ(seen["fork_bomb"]["cause"], "process-limit");
    }
    // No file-size limit in a job: the sandbox's own limit stops the write.
    long long bigFile = atoll(seen["huge_file"]["largest_file"].c_str());
    EXPECT_GT(bigFile, 0);
    EXPECT_LE(bigFile, 16LL << 20);
    // A job confines no files or network: the Linux sandbox does.
    EXPECT_EQ(seen["write_outside"]["child_output"],
              "refused " + windowsPath(outsideFile) + "\r\n");
    EXPECT_EQ(readFile(outsideFile), "original\n");
    EXPECT_EQ(seen["connect_local"]["child_output"], "refused\r\n");
    EXPECT_FALSE(listener.gotConnection());
    for (const support::Process &process : support::processes()) {
        EXPECT_NE(process.cwd.rfind(work + "/", 0), 0u)
            << process.name << " is still running in " << process.cwd;
        // Wine's own processes (the server's folder is in the sandbox's /tmp).
        EXPECT_EQ(process.environment.find("WINEPREFIX=" + ownPrefix + '\0'), std::string::npos)
            << process.name << " of the sandbox's Wine is still running";
    }

    for (const WineRow &row : rows) {
        printf("%s: %s", row.name.c_str(),
               readFile(batch.runs[static_cast<size_t>(&row - rows.data())].stdoutFile).c_str());
    }
    auto said = [](bool enforced) { return enforced ? "enforced" : "not enforced"; };
    printf("Job Object limits under Wine:\n");
    printf("  wall-clock time, TerminateJobObject: %s\n",
           said(seen["endless_loop"]["timed_out"] == "1"));
    // The job's CPU time is one second more than the time limit: only a
    // program with several busy threads reaches it first.
    printf("  CPU time (JOB_OBJECT_LIMIT_JOB_TIME): %s\n",
           seen["endless_loop"]["cpu_message"] == "1" ? "enforced"
                                                      : "not reached (the time limit came first)");
    printf("  job memory (JOB_OBJECT_LIMIT_JOB_MEMORY): %s\n", said(memoryEnforced));
    printf("  active processes (JOB_OBJECT_LIMIT_ACTIVE_PROCESS): %s\n", said(processesEnforced));
    printf("  huge_file under the sandbox's file-size limit: %s, %lld bytes written\n",
           seen["huge_file"]["cause"].c_str(), bigFile);
    std::filesystem::remove_all(work);
    std::filesystem::remove_all(outside);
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
