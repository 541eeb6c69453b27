#include "checker/cgroup_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace sandbox::cgroup {

namespace {

bool exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

// A control file's text, at most 64 KB of it.
std::string readControl(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file reads as empty text, which the callers take as no words, no members or a
    // count of 0.
    if (fd < 0) {
        return "";
    }
    std::string text;
    char buffer[4096];
    ssize_t got;
    while (text.size() < (64u << 10) && (got = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return text;
}

// A cgroup file system makes its control files itself and refuses new
// ones (as the shell's "echo 1 > file" does, O_TRUNC is harmless there);
// O_CREAT lets the same code run on a fake tree of plain folders.
bool writeControl(const std::string &path, const std::string &value)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // The value goes out in a single write because the kernel parses what one write delivers, and
    // it reports a refused value as an error of that write.
    bool written = write(fd, value.data(), value.size()) == static_cast<ssize_t>(value.size());
    // close stands first in the condition so that the descriptor is released even when the write
    // failed.
    return close(fd) == 0 && written;
}

// The words of a space-separated list, such as cgroup.controllers.
bool hasWord(const std::string &text, const std::string &word)
{
    // Whole words are compared, since a plain search for "cpu" would also be met by "cpuset".
    std::istringstream words(text);
    std::string each;
    while (words >> each) {
        if (each == word) {
            return true;
        }
    }
    return false;
}

// The number after `key` in a "key value" file (memory.events, oom_control).
long long valueOf(const std::string &text, const std::string &key)
{
    // Reads name and number in pairs and compares the whole name, so "oom" is not mistaken for
    // "oom_kill". A key that is not there counts as 0.
    std::istringstream lines(text);
    std::string name;
    long long value = 0;
    while (lines >> name >> value) {
        if (name == key) {
            return value;
        }
    }
    return 0;
}

// Text without a leading number, such as the empty text of a missing file, gives 0.
long long number(const std::string &text)
{
    return atoll(text.c_str());
}

// "/a/b" gives "/a", while "/a" and a name without a slash give "/".
std::string parentOf(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// The root group's path "/" adds nothing, which keeps a trailing slash out of the result.
std::string joined(const std::string &root, const std::string &path)
{
    return path == "/" || path.empty() ? root : root + path;
}

// The group path of a controller in /proc/self/cgroup ("" for version 2's
// line "0::/path"); found false when no line names it.
std::string ownPath(const std::string &selfCgroups, const std::string &controller, bool *found)
{
    std::istringstream lines(selfCgroups);
    std::string line;
    *found = false;
    while (std::getline(lines, line)) {
        // A line has the form id:controllers:path. "4:cpu,memory:/x" gives the controllers
        // "cpu,memory" and the path "/x"; splitting at the first two colons alone leaves later
        // colons in the path.
        size_t first = line.find(':');
        size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        std::string spaced = controllers;
        for (char &c : spaced) {
            c = c == ',' ? ' ' : c;
        }
        // An empty controller asks for the version 2 line, which has the id 0 and no controllers.
        // Both are tested, so a line of a version 1 hierarchy cannot match.
        bool match = controller.empty() ? line.substr(0, first) == "0" && controllers.empty()
                                        : hasWord(spaced, controller);
        if (match) {
            *found = true;
            return path;
        }
    }
    return "";
}

// Works in the parent of this process's own group. Version 2 does not let a group other than the
// root hold processes and also hand memory control to groups below it, and the own group holds at
// least this process. With the own path "/a/b" the new groups therefore go beside b, in "/a"; in
// the root group they go directly below the root.
Place versionTwo(const std::string &root, const std::string &selfCgroups)
{
    Place place;
    bool found = false;
    std::string own = ownPath(selfCgroups, "", &found);
    if (!found) {
        place.why = "this process has no version 2 group";
        return place;
    }
    std::string parent = joined(root, own == "/" ? "/" : parentOf(own));
    // cgroup.controllers lists what the parent itself was given; a controller absent there cannot
    // be handed down to its children.
    std::string controllers = readControl(parent + "/cgroup.controllers");
    if (!hasWord(controllers, "memory") || !hasWord(controllers, "pids")) {
        place.why = "the memory and pids controllers are not available in " + parent;
        return place;
    }
    if (access(parent.c_str(), W_OK) != 0) {
        place.why = "no write access to " + parent;
        return place;
    }
    // The write is skipped when both controllers are already handed down, so an earlier setup of
    // the parent is left as it is.
    std::string handed = readControl(parent + "/cgroup.subtree_control");
    if ((!hasWord(handed, "memory") || !hasWord(handed, "pids")) &&
        !writeControl(parent + "/cgroup.subtree_control", "+memory +pids")) {
        place.why = "cannot hand the memory and pids controllers down in " + parent + ": " +
                    strerror(errno);
        return place;
    }
    // The version is set after the last check, because a version other than 0 is what marks a
    // place as usable.
    place.version = 2;
    place.memory = parent;
    place.pids = parent;
    return place;
}

// Version 1: the memory hierarchy only. The pids controller would add
// nothing there (the run's process limit already counts exactly, in a user
// namespace of its own) but a second group to join for every run.
Place versionOne(const std::string &root, const std::string &selfCgroups)
{
    // Unlike version 2, version 1 lets a group with processes have groups below it, so the
    // process's own group serves and not its parent. place.pids is left unset, and the code that
    // handles version 1 skips the second folder when that path is empty.
    Place place;
    bool memoryFound = false;
    std::string memoryPath = ownPath(selfCgroups, "memory", &memoryFound);
    std::string memory = joined(root + "/memory", memoryPath);
    if (!memoryFound || !exists(memory + "/memory.limit_in_bytes")) {
        place.why = "no version 1 memory controller for this process";
        return place;
    }
    if (access(memory.c_str(), W_OK) != 0) {
        place.why = "no write access to " + memory;
        return place;
    }
    place.version = 1;
    place.memory = memory;
    return place;
}

// One pass can miss a process forked after the list was read; removeFolder calls this again on
// each attempt that finds the group busy.
void killMembers(const std::string &folder)
{
    std::istringstream pids(readControl(folder + "/cgroup.procs"));
    long long pid;
    while (pids >> pid) {
        // A 0 passed on to kill would signal the caller's own process group.
        if (pid > 0) { // 0: a process this PID namespace cannot see
            kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
}

// Removes a group folder and the groups below it (only folders: a group's
// files go with it).
bool removeFolder(const std::string &folder, int version)
{
    if (!exists(folder)) {
        return true;
    }
    // Groups below go first, since the kernel refuses to remove a group that still has children.
    // Their results are not looked at: a child that stays makes the rmdir of this folder fail as
    // well.
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (entry->d_type == DT_DIR && name != "." && name != "..") {
                removeFolder(folder + "/" + name, version);
            }
        }
        closedir(dir);
    }
    // cgroup.kill ends every process in the group and below it in one step, which leaves no gap
    // for a fork. Where the file does not exist, killMembers in the loop does the work.
    if (version == 2 && exists(folder + "/cgroup.kill")) {
        writeControl(folder + "/cgroup.kill", "1");
    }
    // A killed process stays in the group until it has finished exiting, so rmdir is tried again
    // on EBUSY. Ten waits of 100 microseconds and 490 of 2 milliseconds add up to about one second
    // before giving up. ENOENT counts as success, as the folder is gone either way.
    for (int attempt = 0; attempt < 500; attempt++) {
        if (rmdir(folder.c_str()) == 0 || errno == ENOENT) {
            return true;
        }
        if (errno != EBUSY) {
            return false;
        }
        killMembers(folder); // processes still dying, or cgroup.kill missing
        usleep(attempt < 10 ? 100 : 2000);
    }
    return false;
}

} // namespace

// Version 2 is tried when its control file lies at the root, and version 1 when that gives no
// usable place. If both fail, the reason from version 2 is the one reported, provided it was
// tried.
Place findPlace(const std::string &root, const std::string &selfCgroups)
{
    Place two, one;
    if (exists(root + "/cgroup.controllers")) {
        two = versionTwo(root, selfCgroups);
        if (two.version != 0) {
            return two;
        }
    }
    one = versionOne(root, selfCgroups);
    if (one.version != 0) {
        return one;
    }
    Place none;
    none.why = !two.why.empty() ? two.why : one.why;
    return none;
}

// The place is worked out at the first call and kept for the life of the process, so a later
// change of SELFCHECK_NO_CGROUP or of the process's group has no effect. Only the value "1"
// switches groups off.
const Place &machinePlace()
{
    static const Place place = [] {
        const char *off = getenv("SELFCHECK_NO_CGROUP");
        if (off != nullptr && strcmp(off, "1") == 0) {
            Place none;
            none.why = "SELFCHECK_NO_CGROUP=1";
            return none;
        }
        return findPlace("/sys/fs/cgroup", readControl("/proc/self/cgroup"));
    }();
    return place;
}

// Makes a group that is meant to hold other groups and sets no limits on it. A name that already
// exists is a failure, because mkdir refuses it. On failure the returned group is not valid and
// *why has the reason.
Group Group::make(const Place &place, const std::string &name, std::string *why)
{
    Group group;
    if (place.version == 0) {
        *why = place.why;
        return group;
    }
    std::string memory = place.memory + "/" + name;
    std::string pids = place.pids.empty() ? "" : place.pids + "/" + name;
    if (mkdir(memory.c_str(), 0755) != 0) {
        *why = "cannot make " + memory + ": " + strerror(errno);
        return group;
    }
    // In version 1 the pids tree needs a folder of the same name. If it cannot be made, the memory
    // folder is taken back, so that no half of a group stays behind; the message is put together
    // first because rmdir may change errno.
    if (place.version == 1 && !pids.empty() && mkdir(pids.c_str(), 0755) != 0) {
        *why = "cannot make " + pids + ": " + strerror(errno);
        rmdir(memory.c_str());
        return group;
    }
    // Without this the children would have no memory.max or pids.max to write. From here on
    // processes belong in the children and not in this group itself.
    if (place.version == 2 && !writeControl(memory + "/cgroup.subtree_control", "+memory +pids")) {
        *why = "cannot hand the controllers down in " + memory + ": " + strerror(errno);
        rmdir(memory.c_str());
        return group;
    }
    group.version_ = place.version;
    group.memory_ = memory;
    group.pids_ = place.version == 2 ? memory : pids;
    return group;
}

// Describes a group from its paths without looking at the disk or creating anything. A version
// other than 1 or 2, or an empty memory path, gives a group that is not valid. In version 2 the
// pids argument is ignored, as one folder serves both.
Group Group::existing(int version, const std::string &memory, const std::string &pids)
{
    Group group;
    if ((version == 1 || version == 2) && !memory.empty()) {
        group.version_ = version;
        group.memory_ = memory;
        group.pids_ = version == 2 ? memory : pids;
    }
    return group;
}

Group Group::child(const std::string &name, long long memoryBytes, int processes,
                   std::string *why) const
{
    Group group;
    if (!valid()) {
        *why = "no group";
        return group;
    }
    std::string memory = memory_ + "/" + name;
    std::string pids = pids_.empty() ? "" : pids_ + "/" + name;
    if (mkdir(memory.c_str(), 0755) != 0 ||
        (version_ == 1 && !pids.empty() && mkdir(pids.c_str(), 0755) != 0)) {
        *why = "cannot make the group " + name + ": " + strerror(errno);
        rmdir(memory.c_str());
        return group;
    }
    group.version_ = version_;
    group.memory_ = memory;
    group.pids_ = version_ == 2 ? memory : pids;
    // A child is not handed out without its limits: if they cannot be set, its folders are removed
    // and an empty group is returned.
    if (!group.setLimits(memoryBytes, processes)) {
        *why = "cannot set the limits of " + memory + ": " + strerror(errno);
        group.remove();
        return Group();
    }
    return group;
}

bool Group::setLimits(long long memoryBytes, int processes)
{
    if (!valid()) {
        return false;
    }
    // Memory the run before still holds here (its /tmp, taken down while
    // this run starts, or the files it read) would count as this run's:
    // the caller makes a fresh group instead.
    const long long leftBehind = 16LL << 20;
    if (limitsSet_ &&
        number(readControl(memory_ + (version_ == 2 ? "/memory.current"
                                                    : "/memory.usage_in_bytes"))) > leftBehind) {
        return false;
    }
    bool set = true;
    std::string bytes = memoryBytes > 0 ? std::to_string(memoryBytes) : "max";
    if (limitsSet_ && memoryBytes == memoryLimit_ && processes == processLimit_) {
        // The same limits as the run before (most runs of a batch): only
        // the counting starts anew.
        if (version_ == 1) {
            set = writeControl(memory_ + "/memory.max_usage_in_bytes", "0");
        }
    } else if (version_ == 2) {
        set = writeControl(memory_ + "/memory.max", bytes);
        // No swap to spill into, and the whole run goes at once.
        writeControl(memory_ + "/memory.swap.max", "0");
        writeControl(memory_ + "/memory.oom.group", "1");
    } else {
        bytes = memoryBytes > 0 ? bytes : "-1";
        // memory and swap together may not be below memory alone: one of
        // the two writes of the sum comes in the right order.
        std::string sum = memory_ + "/memory.memsw.limit_in_bytes";
        bool swap = exists(sum);
        if (swap) {
            writeControl(sum, bytes);
        }
        set = writeControl(memory_ + "/memory.limit_in_bytes", bytes);
        if (swap) {
            writeControl(sum, bytes);
        }
        writeControl(memory_ + "/memory.max_usage_in_bytes", "0"); // the peak from here on
    }
    if (set && !pids_.empty() && !(limitsSet_ && processes == processLimit_)) {
        set = writeControl(pids_ + "/pids.max", processes > 0 ? std::to_string(processes) : "max");
    }
    limitsSet_ = set;
    memoryLimit_ = memoryBytes;
    processLimit_ = processes;
    Counters now = counters(false);
    baseOomKills_ = now.oomKills;
    baseOoms_ = now.ooms;
    return set;
}

// The peak is read on request only, which spares setLimits a file it has no use for. Version 1 has
// no separate count of "oom" events here, so usage also compares the peak with the limit there.
Group::Counters Group::counters(bool withPeak) const
{
    Counters counted;
    if (version_ == 2) {
        std::string events = readControl(memory_ + "/memory.events");
        counted.oomKills = valueOf(events, "oom_kill");
        counted.ooms = valueOf(events, "oom");
        counted.peak = withPeak ? number(readControl(memory_ + "/memory.peak")) : 0;
    } else if (version_ == 1) {
        counted.oomKills = valueOf(readControl(memory_ + "/memory.oom_control"), "oom_kill");
        counted.peak = withPeak ? number(readControl(memory_ + "/memory.max_usage_in_bytes")) : 0;
    }
    return counted;
}

// Version 2 uses the same path for memory and pids, so it is listed once; otherwise remove would
// handle it twice and a process would join it twice.
std::vector<std::string> Group::folders() const
{
    std::vector<std::string> list;
    if (valid()) {
        list.push_back(memory_);
        if (version_ == 1 && !pids_.empty()) {
            list.push_back(pids_);
        }
    }
    return list;
}

std::vector<std::string> Group::procsFiles() const
{
    std::vector<std::string> files;
    for (const std::string &folder : folders()) {
        // Version 1 moves the writing thread alone through "tasks" without
        // the lock on every process's threads that "cgroup.procs" takes
        // (its first use costs an RCU grace period, 10 to 20 ms); a run's
        // process has one thread when it joins.
        files.push_back(folder + (version_ == 1 ? "/tasks" : "/cgroup.procs"));
    }
    return files;
}

Usage Group::usage() const
{
    Usage usage;
    if (!valid()) {
        return usage;
    }
    Counters now = counters(true);
    usage.peak = now.peak;
    usage.oomKills = static_cast<int>(now.oomKills - baseOomKills_);
    // An "oom" event counts even if no process was killed. In version 1 a peak that reached the
    // limit counts too: with a limit of 1000 bytes, a peak of 1000 is a hit. The test for a limit
    // above 0 is needed because without one any peak would pass the comparison.
    usage.limitHit = usage.oomKills > 0 || now.ooms > baseOoms_ ||
                     (version_ == 1 && memoryLimit_ > 0 && usage.peak >= memoryLimit_);
    return usage;
}

bool Group::remove() const
{
    bool gone = true;
    for (const std::string &folder : folders()) {
        // removeFolder stands before the && so that the second folder is tried even when the first
        // could not be removed. A folder that is already gone counts as removed, so calling remove
        // again does no harm.
        gone = removeFolder(folder, version_) && gone;
    }
    return gone;
}

// Clears groups named after a process that no longer exists and returns how many folders went. In
// version 1 with a pids tree, one group can count as two.
int removeAbandoned(const Place &place, const std::string &prefix)
{
    int removed = 0;
    std::string start = prefix + "-";
    std::vector<std::string> folders = {place.memory};
    if (place.version == 1 && !place.pids.empty()) {
        folders.push_back(place.pids);
    }
    for (const std::string &folder : folders) {
        DIR *dir = place.version == 0 ? nullptr : opendir(folder.c_str());
        // The names are collected first and the groups removed after closedir, so the folder does
        // not change while it is being read.
        std::vector<std::string> names;
        while (dir != nullptr) {
            dirent *entry = readdir(dir);
            if (entry == nullptr) {
                break;
            }
            if (strncmp(entry->d_name, start.c_str(), start.size()) == 0) {
                names.push_back(entry->d_name);
            }
        }
        if (dir != nullptr) {
            closedir(dir);
        }
        for (const std::string &name : names) {
            // With the prefix "run", the name "run-1234" gives 1234, and so does "run-1234-2". A
            // name without a number gives 0 and is left alone.
            long pid = atol(name.c_str() + start.size());
            // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone means
            // that it does not; EPERM means that it runs under another user, so its group stays.
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
                removed += removeFolder(folder + "/" + name, place.version) ? 1 : 0;
            }
        }
    }
    return removed;
}

// Takes plain C strings and makes no allocation, just open, write and close, so it can also be
// called between fork and exec.
bool joinGroup(const char *const *procsFiles, int count)
{
    for (int i = 0; i < count; i++) {
        int fd = open(procsFiles[i], O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        // Writing 0 stands for the writer itself, which saves working out a process ID that may
        // differ between PID namespaces. If a later file fails, the groups joined before it are
        // not left again.
        bool written = write(fd, "0", 1) == 1;
        close(fd);
        if (!written) {
            return false;
        }
    }
    return true;
}

} // namespace sandbox::cgroup
