// Control groups for the runs: a group with a memory and a process limit
// that every run joins, so that every page a run causes counts, its tmpfs
// and memfd pages included, and a run at the limit is known as such.
//
// Version 2 (one hierarchy, /sys/fs/cgroup on a current Debian) and version
// 1 (a hierarchy per controller; only /sys/fs/cgroup/memory is used) are
// both handled. The groups of one check lie below a group of the check's
// own; where that one is made:
// - version 1: below this process's own memory group, so that every limit
//   above it still holds;
// - version 2: beside this process's own group (in its parent), since a
//   group that holds a process cannot hand controllers to groups below it;
//   at the top of the hierarchy when this process is in its root.
// Making groups needs write access there: root has it, an ordinary user
// only where a group was delegated to it. Without it there is no group and
// memory counts only as address space.
#ifndef SELFCHECK_CGROUP_LINUX_H
#define SELFCHECK_CGROUP_LINUX_H

#include <string>
#include <vector>

namespace sandbox::cgroup {

// Where this process may make groups.
struct Place {
    int version = 0;    // 1 or 2; 0: no usable cgroup (why says why)
    std::string memory; // the folder new groups go in (version 2: for both controllers)
    std::string pids;   // version 2: as memory; version 1: empty (see versionOne())
    std::string why;
};

// Finds the place from the cgroup file systems mounted at `root` and the
// text of /proc/self/cgroup. Nothing is changed but, on version 2, the
// controllers the parent hands down (memory, pids) when they are off.
Place findPlace(const std::string &root, const std::string &selfCgroups);
// The machine's place (/sys/fs/cgroup, this process), found once.
const Place &machinePlace();

// What a group saw of the processes in it.
// What a group saw since its limits were last set.
struct Usage {
    long long peak = 0;    // the most memory it held at once, 0 when the kernel does not say
    bool limitHit = false; // the memory limit was reached: an OOM kill or a refused charge
    int oomKills = 0;
};

// One group: a folder in each hierarchy (one on version 2). Empty when
// none could be made.
class Group {
  public:
    Group() = default;
    // Makes `name` below the place. On version 2 the new group hands its
    // controllers down, so that groups can be made below it in turn.
    static Group make(const Place &place, const std::string &name, std::string *why);
    // A group below this one, with these limits (0 leaves one unset).
    Group child(const std::string &name, long long memoryBytes, int processes,
                std::string *why) const;
    // Sets the limits anew for the next run in the group; what usage()
    // tells is counted from here (the peak too, on version 1). False when
    // they could not be set, or the run before still holds more than 16 MB
    // here: then the next run needs a group of its own.
    bool setLimits(long long memoryBytes, int processes);
    // A group already made (its folders, as folders() gave them).
    static Group existing(int version, const std::string &memory, const std::string &pids);

    bool valid() const
    {
        return version_ != 0;
    }
    int version() const
    {
        return version_;
    }
    // The folders to bind into a sandbox, so that the executor there can
    // make the runs' groups.
    std::vector<std::string> folders() const;
    const std::string &memoryFolder() const
    {
        return memory_;
    }
    const std::string &pidsFolder() const
    {
        return pids_;
    }
    // The files a process writes "0" into to join the group; between fork
    // and exec only these (prepared before the fork) are used.
    std::vector<std::string> procsFiles() const;
    Usage usage() const;
    // Kills what is left in the group and removes it with the groups below.
    // True when it is gone.
    bool remove() const;

  private:
    struct Counters {
        long long oomKills = 0;
        long long ooms = 0;
        long long peak = 0;
    };
    Counters counters(bool withPeak) const;

    int version_ = 0;
    std::string memory_;
    std::string pids_;
    long long memoryLimit_ = 0;
    int processLimit_ = 0;
    bool limitsSet_ = false;
    long long baseOomKills_ = 0;
    long long baseOoms_ = 0;
};

// Removes the groups named PREFIX-PID-... at the place whose process PID is
// gone (a checker killed before it could remove them). Returns how many.
int removeAbandoned(const Place &place, const std::string &prefix);

// Joins the calling process to the groups whose procs files are given
// (as C strings, made before a fork): async-signal-safe. False when one
// refused it.
bool joinGroup(const char *const *procsFiles, int count);

} // namespace sandbox::cgroup

#endif
