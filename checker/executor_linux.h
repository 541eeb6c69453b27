// The executor: runs a batch's runs one after another, inside the batch's
// sandbox (or, with the limits alone, in the checker's place).
//
// How it works: the checker starts its own binary with kExecutorFlag and
// the batch file. The executor says "ready" on its report pipe before it
// reads the batch, then for each run: sets the run's cgroup limits and
// copies its case files into its folder (run_limits_linux.h), gives the
// folder to the run user when root, opens the run's standard files and
// starts the run in a sandbox of its own (bwrap, with this binary as the
// supervisor, kRunFlag), passing the run's description, its files and its
// cgroup procs files as descriptors only. The run's outcome line goes back
// on the report pipe as soon as it is known; a run's sandbox that never
// said "ready" ends the batch with a "broken" line.
#ifndef SELFCHECK_EXECUTOR_LINUX_H
#define SELFCHECK_EXECUTOR_LINUX_H

namespace sandbox::detail {

inline constexpr const char *kExecutorFlag = "--sandbox-executor";
inline constexpr const char *kRunFlag = "--sandbox-run";

} // namespace sandbox::detail

#endif
