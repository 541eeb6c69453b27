/*
 * Turns a forked process into a run's program and later clears away and measures what the run
 * left. startChild() goes one way, from signals and streams through cgroup and user to
 * applyLimits() and exec; the first error skips the remaining critical steps and is sent through
 * the report pipe. killEverything() alternates reaping with killing, taking its targets from
 * descendants() when there is no namespace to kill as a whole. mapRunUser() is the parent's half
 * of an exchange that startChild() begins and waits on.
 */
#include "checker/run_processes_linux.h"

#include "checker/report_pipe_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace sandbox {

// A value of zero or less leaves that limit as it was, except for core dumps, where 0 is the value
// wanted. The process limit counts the user's other processes too, so they are added: 20 allowed
// with 35 others sets 55. On false, errno is setrlimit's and the limits before it stay in force.
bool applyLimits(const Limits &limits, int otherProcesses)
{
    struct Setting {
        int resource;
        long long value;
        long long hard;
    };
    // The CPU limit has a gap between soft and hard: with 2 seconds, SIGXCPU comes at 2 and
    // SIGKILL at 3.
    const Setting settings[] = {
        {RLIMIT_CPU, limits.cpuSeconds, limits.cpuSeconds > 0 ? limits.cpuSeconds + 1 : 0},
        {RLIMIT_AS, limits.addressSpace, limits.addressSpace},
        {RLIMIT_FSIZE, limits.fileSize, limits.fileSize},
        {RLIMIT_NOFILE, limits.openFiles, limits.openFiles},
        {RLIMIT_NPROC, limits.processes > 0 ? limits.processes + otherProcesses : 0,
         limits.processes > 0 ? limits.processes + otherProcesses : 0},
        {RLIMIT_CORE, 0, 0},
    };
    for (const Setting &setting : settings) {
        if (setting.value <= 0 && setting.resource != RLIMIT_CORE) {
            continue;
        }
        rlimit limit{static_cast<rlim_t>(setting.value), static_cast<rlim_t>(setting.hard)};
        if (setrlimit(setting.resource, &limit) != 0) {
            return false;
        }
    }
    return true;
}

namespace detail {

namespace {

// Reaps every child that has ended; true when none is left. A traced run
// killed by SIGKILL still stops at its exit and must be let go on.
bool reapAll()
{
    int status = 0;
    pid_t pid;
    // __WALL includes children made by clone() that do not signal their end with SIGCHLD. A result
    // of 0 means children remain but none has news, which ends the loop and returns false.
    while ((pid = waitpid(-1, &status, WNOHANG | __WALL)) > 0) {
        if (WIFSTOPPED(status)) {
            ptrace(PTRACE_CONT, pid, nullptr, 0);
        }
    }
    return pid < 0 && errno == ECHILD;
}

int processesOf(uid_t user)
{
    int count = 0;
    DIR *proc = opendir("/proc");
    if (proc == nullptr) {
        return 0;
    }
    while (dirent *entry = readdir(proc)) {
        struct stat info {};
        std::string path = std::string("/proc/") + entry->d_name;
        // atoi() gives 0 for names that are not process numbers, such as "self", so they are not
        // counted.
        if (atoi(entry->d_name) > 0 && stat(path.c_str(), &info) == 0 && info.st_uid == user) {
            count++;
        }
    }
    closedir(proc);
    return count;
}

} // namespace

// Reads each process's parent first, then climbs from each one towards this process: with 10 as
// self, 30 under 20 under 10 is found by 30, 20, 10. It is a snapshot, and processes started
// meanwhile may be absent.
std::vector<pid_t> descendants()
{
    std::map<pid_t, pid_t> parentOf;
    DIR *proc = opendir("/proc");
    if (proc == nullptr) {
        return {};
    }
    while (dirent *entry = readdir(proc)) {
        pid_t pid = atoi(entry->d_name);
        if (pid <= 0) {
            continue;
        }
        char path[64];
        snprintf(path, sizeof path, "/proc/%d/stat", pid);
        FILE *stat = fopen(path, "r");
        if (stat == nullptr) {
            continue;
        }
        char text[512];
        size_t got = fread(text, 1, sizeof text - 1, stat);
        fclose(stat);
        text[got] = '\0';
        // The name in parentheses may hold spaces: the fields follow the last ')'.
        const char *end = strrchr(text, ')');
        int parent = 0;
        // The state letter is skipped without being counted, so success is 1: "7 (a b) S 5" gives
        // parent 5.
        if (end != nullptr && sscanf(end + 1, " %*c %d", &parent) == 1) {
            parentOf[pid] = parent;
        }
    }
    closedir(proc);
    std::vector<pid_t> below;
    pid_t self = getpid();
    for (const auto &[pid, parent] : parentOf) {
        pid_t up = parent;
        int depth = 0;
        // Entries are read at different moments, so reused numbers could form a loop; the depth
        // cap ends it. A parent not in the map ends the climb too.
        while (up > 0 && up != self && depth++ < 4096) {
            auto found = parentOf.find(up);
            up = found == parentOf.end() ? 0 : found->second;
        }
        if (up == self) {
            below.push_back(pid);
        }
    }
    return below;
}

// Repeats because a process may fork between the scan and the kill, and because killed ones still
// have to be reaped. After 1000 rounds, about a second of sleeping, it returns even if something
// remains.
void killEverything(bool ownNamespace)
{
    for (int round = 0; round < 1000; round++) {
        if (reapAll()) {
            return;
        }
        if (ownNamespace) {
            kill(-1, SIGKILL);
        } else {
            for (pid_t pid : descendants()) {
                kill(pid, SIGKILL);
            }
        }
        usleep(round == 0 ? 0 : 1000);
    }
}

// Gives 0 when the process is gone or has no VmPeak line, as a zombie has none; it must be asked
// before the memory is released.
long long peakMemoryOf(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE *status = fopen(path, "r");
    if (status == nullptr) {
        return 0;
    }
    char line[256];
    long long kilobytes = 0;
    while (fgets(line, sizeof line, status) != nullptr) {
        if (sscanf(line, "VmPeak: %lld", &kilobytes) == 1) {
            break;
        }
    }
    fclose(status);
    return kilobytes * 1024;
}

bool anyFileAtLeast(const std::string &dir, long long size)
{
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(dir, error), end;
    for (; !error && walk != end; walk.increment(error)) {
        std::error_code statError;
        // If file_size() fails it returns the largest unsigned value, which the cast turns into
        // -1, below any positive `size`. An error in the walk itself ends the search with false.
        if (walk->is_regular_file(statError) &&
            static_cast<long long>(walk->file_size(statError)) >= size) {
            return true;
        }
    }
    return false;
}

bool runUserMappable()
{
    auto mapped = [](const char *file) {
        FILE *map = fopen(file, "r");
        if (map == nullptr) {
            return false;
        }
        unsigned long inside = 0, outside = 0, count = 0;
        bool found = false;
        while (!found && fscanf(map, "%lu %lu %lu", &inside, &outside, &count) == 3) {
            // The first test keeps the unsigned subtraction from wrapping. A line "0 100000 65536"
            // covers 65534, while "0 1000 1" does not.
            found = inside <= kRunUser && kRunUser - inside < count;
        }
        fclose(map);
        return found;
    };
    static const bool mappable = mapped("/proc/self/uid_map") && mapped("/proc/self/gid_map");
    return mappable;
}

bool mapRunUser(pid_t pid)
{
    std::string map = std::to_string(kRunUser) + " " + std::to_string(kRunUser) + " 1";
    for (const char *file : {"uid_map", "gid_map"}) {
        std::string path = "/proc/" + std::to_string(pid) + "/" + file;
        int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        bool written = fd >= 0 && writeAll(fd, map);
        if (fd >= 0) {
            close(fd);
        }
        if (!written) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void startChild(const Run &run, int input, int output, int errors, int report,
                             bool asRoot, const std::vector<int> &join, UserSync sync)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals and the signal mask survive exec, so the program would otherwise inherit the
    // supervisor's.
    for (int sig = 1; sig < NSIG; sig++) {
        signal(sig, SIG_DFL);
    }
    setsid();
    // What the run makes is its own alone, as the rest of the work folder.
    umask(077);
    // `output` must not be 0, nor `errors` 0 or 1: an earlier dup2() would already have replaced
    // them.
    dup2(input, 0);
    dup2(output, 1);
    dup2(errors, 2);
    // Nothing else of the supervisor's (its report pipe) reaches the program.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    int fail = 0;
    if (chdir(run.dir.c_str()) != 0) {
        fail = errno;
    }
    // Into the run's cgroup while still allowed to (before the user
    // changes), through the procs files the executor opened.
    for (int file : join) {
        // "0" stands for the writing process itself, so its number need not be known here.
        if (fail == 0 && write(file, "0", 1) != 1) {
            fail = errno;
        }
    }
    // A user namespace of its own makes the process limit count this run's
    // processes only, not others of the same user. Root makes it before it
    // gives up root, with the run user mapped by the supervisor, so that
    // this holds where an ordinary user may make none.
    bool ownUser = false;
    if (asRoot && sync.ask >= 0) {
        // An answer is sent even on failure, so that the parent is not left waiting for one. If
        // the namespace was made but not mapped, taking on kRunUser below fails and so does the
        // start.
        bool made = fail == 0 && unshare(CLONE_NEWUSER) == 0;
        char answer = 0;
        ownUser = write(sync.ask, made ? "u" : "n", 1) == 1 && made &&
                  read(sync.answer, &answer, 1) == 1 && answer == 'y';
    }
    if (fail == 0 && asRoot) {
        gid_t group = kRunUser;
        // The user goes last, since without root the groups could no longer be changed. Setting
        // the real, effective and saved IDs leaves no way back.
        if (setgroups(1, &group) != 0 || setresgid(kRunUser, kRunUser, kRunUser) != 0 ||
            setresuid(kRunUser, kRunUser, kRunUser) != 0) {
            fail = errno;
        }
    }
    int others = 0;
    if (!ownUser && unshare(CLONE_NEWUSER) != 0) {
        others = processesOf(geteuid());
    }
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    // A change of user IDs clears this setting, so it has to follow setresuid().
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Everything that allocates comes before the limits: under the
    // address-space limit a sanitizer's allocator may find no room.
    std::vector<std::string> args = run.argv;
    std::vector<std::string> env = run.env;
    if (env.empty()) {
        env = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + run.dir, "LANG=C.UTF-8"};
    }
    std::vector<char *> argv = cArgs(args);
    std::vector<char *> envp = cArgs(env);
    std::string pathEnv = "/usr/local/bin:/usr/bin:/bin";
    for (const std::string &entry : env) {
        if (entry.rfind("PATH=", 0) == 0) {
            pathEnv = entry.substr(5);
        }
    }
    // execvpe() searches this process's PATH, not the one in `envp`, so the run's is copied here;
    // the last PATH entry wins.
    setenv("PATH", pathEnv.c_str(), 1);
    if (fail == 0 && !applyLimits(run.limits, others)) {
        fail = errno;
    }
    if (fail == 0) {
        if (run.watchMemory) {
            // Once traced, the program stops at its exec until the parent lets it go on.
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        }
        execvpe(argv[0], argv.data(), envp.data());
        fail = errno;
    }
    // Reached only when the start failed: a successful exec closes this descriptor with nothing
    // written.
    ssize_t ignored = write(report, &fail, sizeof fail);
    (void)ignored;
    _exit(127);
}

} // namespace detail

} // namespace sandbox
