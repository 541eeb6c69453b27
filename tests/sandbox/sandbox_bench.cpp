// What the confinement costs: the start of a sandbox, and the runs of one
// program's cases (15 short runs of a given program) three ways: started
// directly with fork and exec, through the executor with the limits alone,
// and through the executor inside the batch's sandbox, each run in a
// sandbox of its own.
//   sandbox_bench PROGRAM [INPUT]
#include "checker/sandbox.h"
#include "support.h"

#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

const int kCases = 15;
const int kRounds = 20;

// Seconds from the monotonic clock, so a change of the system time during a round cannot distort a
// difference of two calls.
double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Takes a copy, so sorting leaves the caller's rounds in order. The list must not be empty. For an
// even count it gives the upper of the two middle values: with 20 rounds, values[10].
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The runs without any of the confinement: fork, exec, wait.
double direct(const std::string &program, const std::string &inputFile, const std::string &work)
{
    double start = now();
    for (int i = 0; i < kCases; i++) {
        pid_t pid = fork();
        if (pid == 0) {
            freopen(inputFile.c_str(), "r", stdin);
            freopen((work + "/direct.out").c_str(), "w", stdout);
            execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
            // Reached only when exec fails; _exit keeps the child from running the parent's exit
            // handlers.
            _exit(127);
        }
        waitpid(pid, nullptr, 0);
    }
    return now() - start;
}

// Times runBatch alone. With no cases the batch is empty, which leaves the cost of starting the
// executor, with or without the sandbox.
double batch(const std::string &program, const std::string &inputFile, const std::string &work,
             int cases, bool limitsOnly)
{
    sandbox::Batch batch;
    batch.workDir = work;
    batch.readable = {program};
    batch.limitsOnly = limitsOnly;
    // The folders are made before the clock starts, and those of an earlier round are used again.
    // The outputs lie beside each folder, not in it: case0.out next to case0.
    for (int i = 0; i < cases; i++) {
        sandbox::Run run;
        run.argv = {program};
        run.dir = work + "/case" + std::to_string(i);
        std::filesystem::create_directories(run.dir);
        run.stdinFile = inputFile;
        run.stdoutFile = run.dir + ".out";
        run.stderrFile = run.dir + ".err";
        batch.runs.push_back(run);
    }
    std::vector<sandbox::Outcome> outcomes;
    sandbox::Confinement used;
    std::string why;
    double start = now();
    if (!sandbox::runBatch(batch, &outcomes, &used, &why)) {
        fprintf(stderr, "batch failed: %s\n", why.c_str());
        exit(1);
    }
    return now() - start;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the arguments are read: this binary also serves as the executor, whose
    // command line is not the user's.
    if (sandbox::isExecutorCall(argc, argv)) {
        return sandbox::executorMain(argc, argv);
    }
    if (argc < 2) {
        fprintf(stderr, "usage: sandbox_bench PROGRAM [INPUT]\n");
        return 2;
    }
    // Each run starts in a folder of its own, where a relative path would no longer lead to the
    // program.
    std::string program = std::filesystem::absolute(argv[1]).string();
    std::string why;
    // Without this check a batch could fall back to the limits alone, and its times would pass for
    // confined ones.
    if (!sandbox::sandboxAvailable(&why)) {
        fprintf(stderr, "no sandbox: %s\n", why.c_str());
        return 1;
    }
    std::string work = support::freshFolder();
    std::string inputFile = work + "/input";
    support::writeFile(inputFile, argc > 2 ? argv[2] : "5\n");
    std::vector<double> starts, startsBare, plain, alone, confined;
    // Each round measures all five in turn, so a slow change in the machine's load falls on all of
    // them alike.
    for (int round = 0; round < kRounds; round++) {
        starts.push_back(batch(program, inputFile, work, 0, false));
        startsBare.push_back(batch(program, inputFile, work, 0, true));
        plain.push_back(direct(program, inputFile, work));
        alone.push_back(batch(program, inputFile, work, kCases, true));
        confined.push_back(batch(program, inputFile, work, kCases, false));
    }
    double start = median(starts), bare = median(startsBare);
    double load[3] = {};
    getloadavg(load, 3);
    printf("medians of %d rounds, %s, load average %.1f\n", kRounds, program.c_str(), load[0]);
    printf("executor start, limits alone: %.2f ms\n", bare * 1e3);
    printf("executor start in a sandbox:  %.2f ms (the sandbox: %.2f ms)\n", start * 1e3,
           (start - bare) * 1e3);
    printf("%d cases, fork and exec:       %.2f ms (%.2f ms a case)\n", kCases, median(plain) * 1e3,
           median(plain) * 1e3 / kCases);
    printf("%d cases, limits alone:        %.2f ms\n", kCases, median(alone) * 1e3);
    printf("%d cases, in one sandbox:      %.2f ms (+%.0f%% over fork and exec, +%.0f%% over "
           "the limits alone)\n",
           kCases, median(confined) * 1e3, (median(confined) / median(plain) - 1) * 100,
           (median(confined) / median(alone) - 1) * 100);
    // Takes each batch's start off its time, then compares what is left. With confined 60, start
    // 10, alone 33 and bare 3 ms: (50 - 30) / 15 = 1.33 ms a run.
    printf("each run's own sandbox:        %.2f ms a run\n",
           (median(confined) - start - (median(alone) - bare)) * 1e3 / kCases);
    std::filesystem::remove_all(work);
    return 0;
}
