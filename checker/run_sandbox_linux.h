// A run's own sandbox, made by the executor itself inside the batch's:
// new PID, mount and IPC namespaces (and, for an ordinary user, a user
// namespace, since bubblewrap leaves the executor no capabilities), with
// the supervisor as their first process.
//
// How it works: startRunSandbox() clones the executor with those
// namespaces. The child, PID 1 there, makes itself not dumpable, keeps
// only its report pipe, the run's files and its cgroup procs files, maps
// its own user (an ordinary user only), and changes its copy of the
// batch's mounts so that the run sees no more than bwrap would show it in
// a sandbox of its own:
// - a new /proc (its kernel settings read-only), the batch's /dev
//   read-only with a devpts of the run's own for its terminals, and a
//   private /tmp of a fixed size and number of files;
// - an empty read-only folder over the work folder, in which only the
//   run's own folder and its other folders (writable) and the files it may
//   read (read-only) are bound again, from descriptors opened before (a
//   link in the work folder is not followed); a case folder is a new
//   tmpfs with a number of files as well as a size, filled from the
//   folder on the disk and copied back to it, capped, after the run;
// - empty read-only folders over /run (where one exists) and /sys (the
//   cgroup folders), and over what only other runs of the
//   batch may read outside the work folder (a file there is covered by an
//   empty one that no one may open).
// Only then does it say "ready", and runs the program as the supervisor
// (supervisor_linux.h) once the executor says so: the executor makes the
// next run's sandbox while the current run runs. Whatever fails before is
// the sandbox's failure, reported instead of "ready": no program ran.
#ifndef SELFCHECK_RUN_SANDBOX_LINUX_H
#define SELFCHECK_RUN_SANDBOX_LINUX_H

#include "checker/batch_file_linux.h"
#include "checker/sandbox.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace sandbox::detail {

// What a run's sandbox shows of the batch's.
struct RunView {
    std::string workDir{};
    std::vector<std::string> writable{}; // the run's folder first, then its other folders
    std::vector<std::string> readable{}; // the batch's and the run's own, read-only
    std::vector<std::string> hidden{};   // what only other runs may read, outside the work folder
    long long tmpBytes = 0;              // the size of its /tmp
    long long tmpFiles = 0;              // and how many files and folders /tmp may hold
    // A case folder: the run gets a tmpfs of its own there, of this size
    // and number of files, with a copy of what the folder holds, and what
    // it leaves is copied back (capped) once the run has ended.
    bool ownFolder = false;
    long long folderBytes = 0;
    long long folderFiles = 0;
};

RunView runView(const Run &run, const BatchFile &batch, long long tmpBytes, bool caseFolder);

// Starts the run's supervisor in namespaces of its own, with the run's
// standard files and cgroup procs files (all stay open here). Returns
// its process (-1: *error says why), in *report the read end of its
// report pipe: "ready" once the sandbox is made, then the outcome line, or
// one line saying what could not be made; and in *go the pipe on which it
// waits for sendGo() before it starts the program. Closed without a word,
// the supervisor ends and the program never starts.
pid_t startRunSandbox(const Run &run, const RunView &view, int input, int output, int errors,
                      const std::vector<int> &join, int *report, int *go, std::string *error);
// Starts the program with these time limits (they may be shorter than the
// run's) and closes `go`.
bool sendGo(int go, const Limits &limits);

} // namespace sandbox::detail

#endif
