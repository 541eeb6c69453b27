// The processes of one run: its first process between fork and exec (its
// streams, its cgroup, its user, its limits) and what the run leaves
// (the processes below, its peak memory, files at the size limit).
//
// How it works: startChild() is the child of the supervisor (or of the
// executor, with the limits alone) that becomes the student's program: it
// joins the run's cgroup through procs files opened for it, gives up root
// for kRunUser, takes a user namespace of its own so that the process
// limit counts only the run's processes, sets PR_SET_NO_NEW_PRIVS and the
// rlimits, and execs the program, traced when its peak memory is watched.
// Whatever it left is found below the supervisor (the run's init, or the
// executor as subreaper), killed and reaped.
#ifndef SELFCHECK_RUN_PROCESSES_LINUX_H
#define SELFCHECK_RUN_PROCESSES_LINUX_H

#include "checker/sandbox.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace sandbox::detail {

// The unprivileged user a checker running as root gives the runs: the
// process limit does not bind root.
inline constexpr uid_t kRunUser = 65534;

// The processes below this one, zombies included: the executor is their
// subreaper (the supervisor their init), so every process a run starts
// stays in this tree.
std::vector<pid_t> descendants();
// Kills everything a run left and reaps it. In the run's own PID namespace,
// whose init this process is, kill(-1) reaches every process but this
// one; without the namespace only the tree below is killed.
void killEverything(bool ownNamespace);
// The largest address space the process had (VmPeak), in bytes.
long long peakMemoryOf(pid_t pid);
// Whether a file below `dir` has at least `size` bytes.
bool anyFileAtLeast(const std::string &dir, long long size);

// The pipes through which a run's first process, as root, asks its parent
// to map the run user in the user namespace it made ('u', or 'n' when it
// made none) and is told whether that was done ('y').
struct UserSync {
    int ask = -1;    // the child's end
    int answer = -1; // the child's end
};

// Whether kRunUser is a user and group of this process's user namespace
// (in a container's it may not be), so that a child's can map it.
bool runUserMappable();
// Maps kRunUser to itself in the user namespace of process `pid` (its
// parent, as root, does this for it).
bool mapRunUser(pid_t pid);

// The run's first process, after fork: becomes the program. `input`,
// `output` and `errors` become its standard streams; `report` gets the
// errno of a failed start; `join` are the procs files of the run's cgroup.
[[noreturn]] void startChild(const Run &run, int input, int output, int errors, int report,
                             bool asRoot, const std::vector<int> &join, UserSync sync);

} // namespace sandbox::detail

#endif
