// Whether a process waits for input: the one thing of another process the
// checker reads from the system (platform.h), shared by the runner and the
// sandbox's typed input.
#include "checker/platform.h"

#include <cstdio>

namespace selfcheck {

bool blockedReadingInput(int pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/syscall", pid);
    FILE *file = fopen(path, "r");
    if (file == nullptr) {
        return false;
    }
    // "NR arg1 ...": read (0 on x86_64, 63 on arm64), readv or pread of
    // descriptor 0; "running" while it runs.
    long number = -1;
    unsigned long fd = 1;
    int got = fscanf(file, "%ld %lx", &number, &fd);
    fclose(file);
#if defined(__x86_64__)
    bool reading = number == 0 || number == 17 || number == 19;
#elif defined(__aarch64__)
    bool reading = number == 63 || number == 65 || number == 67;
#else
    bool reading = false; // no read call known for this architecture
#endif
    // cppcheck-suppress knownConditionTrueFalse ; false only where no read call is known
    return got == 2 && reading && fd == 0;
}

} // namespace selfcheck
