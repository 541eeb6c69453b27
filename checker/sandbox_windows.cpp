// The Windows side of the confinement: every run goes through the runner's
// Job Object, which limits its memory, its processes and its time and kills
// what is left of it when the job is closed. A job confines resources only:
// files and the network stay open to the program (kJobObjectNotice says so).
#include "checker/sandbox.h"

#include <windows.h>

namespace sandbox {

Outcome outcomeOf(const runner::Result &result)
{
    Outcome outcome;
    outcome.started = true;
    outcome.timedOut = result.timedOut && !result.outputLimited;
    outcome.outputCapped = result.outputLimited;
    outcome.cpuTimeUsedUp = result.cpuLimited;
    outcome.processLimitMessage = result.processLimited;
    outcome.seconds = result.seconds;
    outcome.cpuSeconds = result.cpuSeconds;
    outcome.inputOffset = result.inputRead;
    if (!result.timedOut) {
        // NTSTATUS error codes (0xC...) are the exceptions that ended a
        // process; anything else is the program's own exit status.
        unsigned long code = static_cast<unsigned long>(result.status);
        if ((code & 0xF0000000UL) == 0xC0000000UL) {
            outcome.exception = code;
        } else {
            outcome.exitStatus = result.status;
        }
    }
    // The job refused memory; or the runtime said so (a C++ program's
    // std::bad_alloc, which ends it through abort); or the system did.
    outcome.allocationFailed = result.memoryLimited ||
                               result.errors.find("std::bad_alloc") != std::string::npos ||
                               outcome.exception == STATUS_NO_MEMORY;
    return outcome;
}

bool confinementReady(std::string *)
{
    return true; // every run goes into a job
}

namespace runlimits {

long long memoryPerJob()
{
    return 1LL << 30; // the compiler's or a case's 512 MB, and the process
}

} // namespace runlimits

bool isExecutorCall(int, char **)
{
    return false;
}

int executorMain(int, char **)
{
    return 2;
}

} // namespace sandbox
