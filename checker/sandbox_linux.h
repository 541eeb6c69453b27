// The checker's side of a batch (sandbox_linux.cpp), as the probe of
// bubblewrap (bwrap_linux.cpp) uses it too.
#ifndef SELFCHECK_SANDBOX_LINUX_H
#define SELFCHECK_SANDBOX_LINUX_H

#include "checker/report_pipe_linux.h"
#include "checker/sandbox.h"

#include <string>
#include <vector>

namespace sandbox::detail {

// What came of one start of the executor.
struct Started {
    bool ran = false;         // it said that it started
    bool setupFailed = false; // a sandbox could not be made before any run: *reason
    std::string reason{};
    std::vector<Outcome> outcomes{};
    Finished finished{};
};

// Writes the batch to `jobFile` and starts the executor on it, inside the
// batch's sandbox when `confined` (the one started ahead, `early`, when it
// shows what the batch needs; otherwise it is stopped); each outcome is
// handed to the batch's onOutcome as its line comes in.
Started startExecutor(const Batch &batch, const std::string &executor, bool confined,
                      const std::string &jobFile, std::string *why, EarlyStart *early = nullptr);

} // namespace sandbox::detail

#endif
