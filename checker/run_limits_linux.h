// The limits a run's address space does not cover: all the memory it
// causes (a cgroup per run) and what it may write (a size-limited tmpfs as
// its folder, and a size-limited private /tmp).
//
// The checker side (BatchLimits) makes a cgroup for the batch, binds it
// into the batch's sandbox and names the case folders (every run's folder
// but the build's, whose program the cases read). The executor side
// (RunLimits) makes a group with each run's memory and process limits (one
// group for the batch's runs, its limits set for each run) and opens its
// procs files, which the run's own sandbox gets as descriptors only, for
// the program to join before it starts. A case folder and the run's /tmp
// are tmpfs mounts of the run's own sandbox (run_sandbox_linux.h), sized
// here: the case's files are copied in before the run, and what the run
// left is copied back out afterwards (capped: the first MB of each file,
// its size kept as a hole beyond that).
//
// What holds without a cgroup (an ordinary user on cgroup version 1, or
// no write access to any group): the address-space limit, the tmpfs sizes
// for /tmp and each case folder, and memfd files capped by the file-size
// limit, so at most the file-size limit times the open-files limit of them.
// The memory limit then cannot be named as the cause; Outcome::memoryCounted
// says which runs were counted.
#ifndef SELFCHECK_RUN_LIMITS_LINUX_H
#define SELFCHECK_RUN_LIMITS_LINUX_H

#include "checker/cgroup_linux.h"
#include "checker/sandbox.h"

#include <string>
#include <vector>

namespace sandbox::runlimits {

// The memory a run's group may hold: its address-space limit, at most
// 1 GB (a build's compiler maps far more than it uses), 1 GB without one.
long long countedMemory(const Limits &limits);
// The size of a case folder's tmpfs: twice the file-size limit.
long long caseFolderBytes(const Limits &limits);
// The size of the private /tmp: with cgroups, the largest memory a run
// may hold (so that its memory limit comes first); without, 256 MB.
long long tmpBytes(bool counted);
// bwrap's arguments that size the next --tmpfs as the private /tmp.
std::vector<std::string> tmpSizeArguments();
// How many files and folders a run's own /tmp may hold.
long long tmpFiles();
// Whether runs get a cgroup here (found once); *why says why not.
bool memoryCountable(std::string *why);
// The most memory one check (one job of the class check) can take at
// once: the larger of a build and a case, tmpfs and memfd files included.
long long memoryPerJob();

// The checker's side of one batch; the group goes with the object.
class BatchLimits {
  public:
    // The batch's group is made at `place` (the machine's, or a test's).
    BatchLimits(bool confined, const std::string &controlFolder,
                const cgroup::Place &place = cgroup::machinePlace());
    ~BatchLimits();
    BatchLimits(const BatchLimits &) = delete;
    BatchLimits &operator=(const BatchLimits &) = delete;
    // Adds to bwrapArguments()'s arguments what these limits need: the
    // group's folders bound writable. On cgroup version 2 the sandbox
    // keeps the host's cgroup namespace: where the hierarchy is mounted
    // with nsdelegate (systemd does so), a process in a cgroup namespace
    // may move processes only within its namespace's root, and the runs'
    // group lies outside the one the executor starts in. /sys stays out of
    // the sandbox; a run sees its group's path in /proc/self/cgroup.
    void amend(std::vector<std::string> *bwrapArgs) const;
    // Writes what the executor reads of these limits, for this batch, into
    // the control folder (before the executor reads its batch).
    void describe(const Batch &batch) const;

  private:
    bool confined_;
    std::string controlFolder_;
    cgroup::Group group_;
};

// The executor's side, read from the control folder the checker wrote.
class RunLimits {
  public:
    explicit RunLimits(const std::string &controlFolder);
    ~RunLimits();
    // Before the run: the run's group with its limits. Should the group
    // have to be made anew, generation() changes: procs files opened
    // before lead to the old one.
    void limitGroup(const Run &run, size_t index);
    int generation() const
    {
        return generation_;
    }
    // The run's group's procs files, opened for the run's first process to
    // write "0" into between fork and exec (closed on exec); empty without
    // a group. They pass into the run's own sandbox as descriptors only:
    // no run sees a cgroup's files.
    std::vector<int> openJoinFiles() const;
    // The size of the run's own /tmp: the largest memory a run may hold
    // with a group, 256 MB without.
    long long tmpBytes() const;
    // What the group saw.
    void afterRun(Outcome *outcome);

    // Whether the run's folder is a case folder, a tmpfs of the run's own.
    bool caseFolder(const std::string &dir) const;

  private:
    cgroup::Group batch_;
    cgroup::Group run_;
    int generation_ = 0;
    std::vector<std::string> caseFolders_; // the runs' folders that are a tmpfs each
};

// Copies the entries at the top of one open folder into another: files
// (their first `cap` bytes, `total` bytes for all of them), empty folders
// in the place of folders, links and FIFOs, at most `entries` of them.
// Nothing is followed or opened but regular files.
void copyTopAt(int fromFd, int toFd, long long cap, long long total, int entries);
// The capped copy of what a run left in its folder, for the checker: the
// first MB of each file, 2 MB in all, 256 entries.
void copyBackAt(int fromFd, int toFd);
// How many files and folders a case folder may hold.
long long caseFolderFiles();

// A tmpfs with almost no room or almost no files left (a run filled it).
bool nearlyFull(const std::string &mount);

} // namespace sandbox::runlimits

#endif
