// Runs one program in a Job Object, as the Windows checker does, and
// prints what came of it on one line:
//   job_runner WALL_MS MEMORY_MB PROCESSES CPU_SECONDS PROGRAM [ARGUMENT...]
// The program's output goes to child.out and child.err in the current
// folder, its input is empty.
#include "checker/sandbox.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HANDLE openForChild(const char *name, bool write)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // The job's runner reads the size of the output file as it grows.
    return CreateFileA(name, write ? GENERIC_WRITE | FILE_READ_ATTRIBUTES : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool fileHolds(const char *name, const char *text)
{
    FILE *file = fopen(name, "rb");
    if (file == nullptr) {
        return false;
    }
    static char content[1 << 16];
    size_t got = fread(content, 1, sizeof content - 1, file);
    fclose(file);
    content[got] = '\0';
    return strstr(content, text) != nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 6) {
        fprintf(stderr, "usage: job_runner WALL_MS MEMORY_MB PROCESSES CPU_SECONDS PROGRAM...\n");
        return 2;
    }
    sandbox::Limits limits;
    limits.wallMilliseconds = atoi(argv[1]);
    limits.addressSpace = atoll(argv[2]) << 20;
    limits.processes = atoi(argv[3]);
    limits.cpuSeconds = atoi(argv[4]);
    limits.outputBytes = 1 << 20;
    std::string command;
    for (int i = 5; i < argc; i++) {
        command += std::string(i > 5 ? " " : "") + "\"" + argv[i] + "\"";
    }
    HANDLE input = openForChild("NUL", false);
    HANDLE output = openForChild("child.out", true);
    HANDLE errors = openForChild("child.err", true);
    sandbox::Outcome outcome;
    std::string why;
    if (!sandbox::runInJob(command, "", input, output, errors, limits, &outcome, &why)) {
        printf("error=%s\n", why.c_str());
        return 1;
    }
    CloseHandle(output);
    CloseHandle(errors);
    // Whether the job itself said the memory limit was hit, before the
    // program's own message counts too.
    bool memoryMessage = outcome.allocationFailed;
    bool badAlloc = fileHolds("child.err", "std::bad_alloc");
    outcome.allocationFailed = outcome.allocationFailed || badAlloc;
    const char *cause = sandbox::classify(outcome, limits);
    printf("cause=%s exit=%d exception=0x%lx memory_message=%d bad_alloc=%d process_message=%d "
           "cpu_message=%d timed_out=%d processes=%d peak=%lld seconds=%.3f\n",
           cause != nullptr ? cause : "none", outcome.exitStatus, outcome.exception, memoryMessage,
           badAlloc, outcome.processLimitMessage, outcome.cpuTimeUsedUp, outcome.timedOut,
           outcome.processesAtEnd, outcome.peakMemory, outcome.seconds);
    return 0;
}
