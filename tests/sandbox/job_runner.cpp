// Runs one program through the harness's Job Object, as selfcheck.exe runs
// a student's program, and prints what came of it on one line:
//   job_runner SECONDS PROGRAM [ARGUMENT...]
// The program's standard input is empty; its output goes to child.out in
// the current folder.
#include "checker/classify.h"
#include "checker/sandbox.h"
#include "runner/runner.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: job_runner SECONDS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    runner::Setup setup;
    setup.timeoutSeconds = atoi(argv[1]);
    setup.outputLimit = 1 << 20;
    setup.confine = true;
    for (int i = 3; i < argc; i++) {
        setup.arguments.push_back(argv[i]);
    }
    runner::Result result = runner::runPath(argv[2], "", {}, setup);
    FILE *output = fopen("child.out", "wb");
    if (output == nullptr ||
        fwrite(result.output.data(), 1, result.output.size(), output) != result.output.size() ||
        fclose(output) != 0) {
        printf("error=child.out\n");
        return 1;
    }
    selfcheck::Host windows;
    windows.windows = true;
    sandbox::Outcome outcome = selfcheck::factsOf(result, windows);
    const char *cause = sandbox::classify(outcome, sandbox::Limits{});
    bool badAlloc = result.errors.find("std::bad_alloc") != std::string::npos;
    size_t largestFile = 0; // of those the program left in its folder
    for (const auto &[name, entry] : result.files) {
        largestFile = entry.bytes.size() > largestFile ? entry.bytes.size() : largestFile;
    }
    printf("cause=%s exit=%d exception=0x%lx memory_message=%d bad_alloc=%d process_message=%d "
           "cpu_message=%d timed_out=%d largest_file=%zu seconds=%.3f\n",
           cause != nullptr ? cause : "none", outcome.exitStatus, outcome.exception,
           result.memoryLimited, badAlloc, result.processLimited, result.cpuLimited,
           outcome.timedOut, largestFile, result.seconds);
    return 0;
}
