// The supervisor: the process that watches one run of a student's program
// and says what it saw.
//
// How it works: runOne() forks the program (startChild), gives it its
// standard input (the case's file, or its lines typed on a terminal as it
// waits for them), keeps up to the output limit of its output and errors,
// watches its wall-clock and processor time, reads its peak address space
// at its exit (ptrace), then kills and reaps whatever the run left. In a
// run's own sandbox the supervisor is its PID 1 (run_sandbox_linux.h), not
// dumpable, and has the run's files as descriptors only; with the limits
// alone the executor calls runOne itself.
#ifndef SELFCHECK_SUPERVISOR_LINUX_H
#define SELFCHECK_SUPERVISOR_LINUX_H

#include "checker/sandbox.h"

#include <functional>
#include <vector>

namespace sandbox::detail {

// Runs one program with the limits, its standard input, output and errors
// from the descriptors given (closed here), and kills whatever it left.
// `ownNamespace`: this process is PID 1 of a namespace of the run's own.
// `signals`: a signalfd for SIGCHLD (childSignals()).
// `join`: the procs files of the run's cgroup (none: no group).
// `beforeStart`, when given, is called once all is ready but the program:
// it returns when the program may start, with its limits (it may shorten
// them), or ends this process.
Outcome runOne(const Run &run, int inputFile, int output, int errors, bool ownNamespace,
               int signals, const std::vector<int> &join,
               const std::function<void(Limits *)> &beforeStart = {});

// Blocks SIGCHLD and returns a signalfd that reads it.
int childSignals();

} // namespace sandbox::detail

#endif
