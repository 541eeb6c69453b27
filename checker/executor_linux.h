// The executor: runs a batch's runs one after another, inside the batch's
// sandbox (or, with the limits alone, in the checker's place).
//
// How it works: the checker starts its own binary with kExecutorFlag and
// the batch file, maybe before that file is written (startEarly). The
// executor says "ready" on its report pipe, waits for the checker's "go",
// reads the batch, then for each run: sets the run's cgroup limits
// (run_limits_linux.h), gives its folder to the run user when root, opens
// the run's standard files and starts the run's supervisor in namespaces
// of its own (run_sandbox_linux.h), which gets the run's files and its
// cgroup procs files as descriptors only, and tells it to start the
// program. While that program runs, the executor sends the outcome line of
// the run before and makes the next run's sandbox, which waits for its
// word (not when the next run reads what this one leaves, as the cases
// read the program a build leaves): the namespaces and mounts of a run's
// own sandbox then cost the batch little time. A run's sandbox that could
// not be made ends the batch with a "broken" line. With the limits alone
// the executor supervises each run itself.
#ifndef SELFCHECK_EXECUTOR_LINUX_H
#define SELFCHECK_EXECUTOR_LINUX_H

namespace sandbox::detail {

inline constexpr const char *kExecutorFlag = "--sandbox-executor";
// The executor's report pipe, as startHelper places it, and the socket on
// which the checker says "go" once the batch file is written.
inline constexpr int kReportFd = 3;
inline constexpr int kWordFd = 4;

} // namespace sandbox::detail

#endif
