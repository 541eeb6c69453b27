#include "checker/run_sandbox_linux.h"

#include "checker/report_pipe_linux.h"
#include "checker/run_limits_linux.h"
#include "checker/run_processes_linux.h"
#include "checker/supervisor_linux.h"
#include "checker/workdir_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace sandbox::detail {

namespace {

// The supervisor's descriptors in its sandbox.
const int kReport = 3;
const int kInput = 4;
const int kOutput = 5;
const int kErrors = 6;
const int kGo = 7;
const int kJoin = 8; // and on

// A cover (over the work folder, /run, /sys) holds mount points only.
const char *const kCoverOptions = "mode=0755,size=1m,nr_inodes=4096";

bool within(const std::string &path, const std::string &folder)
{
    return path == folder || inside(path, folder);
}

// Paths the batch's sandbox has from the system, as the run's would.
bool systemPath(const std::string &path)
{
    return within(path, "/usr") || within(path, "/proc") || within(path, "/dev");
}

std::string failed(const std::string &what)
{
    return "cannot " + what + ": " + strerror(errno);
}

bool writeText(const char *path, const std::string &text)
{
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    bool written = fd >= 0 && writeAll(fd, text);
    if (fd >= 0) {
        close(fd);
    }
    return written;
}

// Maps the user the executor runs as to itself in the new user namespace.
std::string mapUser(uid_t uid, gid_t gid)
{
    if (!writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !writeText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
        return failed("map the user in the run's user namespace");
    }
    return "";
}

// Makes a mount read-only where it is; the flags that the batch's sandbox
// locked (nosuid, nodev, noexec) are kept, as they must be.
std::string remountReadOnly(const std::string &path)
{
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) {
        return failed("look at " + path);
    }
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    struct Flag {
        unsigned long seen, kept;
    };
    const Flag locked[] = {{ST_NOSUID, MS_NOSUID},         {ST_NODEV, MS_NODEV},
                           {ST_NOEXEC, MS_NOEXEC},         {ST_NOATIME, MS_NOATIME},
                           {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    for (const Flag &flag : locked) {
        if ((info.f_flag & flag.seen) != 0) {
            flags |= flag.kept;
        }
    }
    if (mount(nullptr, path.c_str(), nullptr, flags, nullptr) != 0) {
        return failed("make " + path + " read-only");
    }
    return "";
}

// The folders leading to `path`, then `path` itself as a folder or an
// empty file, for a mount to go on.
std::string makeMountPoint(const std::string &path, bool folder)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST) {
            return failed("make " + path.substr(0, slash));
        }
    }
    if (folder) {
        if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
            return failed("make " + path);
        }
        return "";
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return failed("make " + path);
    }
    close(fd);
    return "";
}

// What the run keeps of the batch's mounts, opened before anything covers it.
struct Kept {
    std::string path;
    int fd;
    bool writable;
    bool folder;
};

// Gives what the top of an open folder holds to a user (the copy of a
// case's files, made by root); links are changed, never followed.
void giveTopAt(int dirFd, uid_t user)
{
    DIR *listing = fdopendir(fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
    if (listing != nullptr) {
        rewinddir(listing); // the copy shares the descriptor's place
    }
    while (dirent *entry = listing != nullptr ? readdir(listing) : nullptr) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0 &&
            fchownat(dirFd, entry->d_name, user, user, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
    }
    if (listing != nullptr) {
        closedir(listing);
    }
}

// The run's folder as a tmpfs of its own, with a copy of what the folder
// on the disk (`batchFolder`) holds; *folder: the new one, open.
std::string makeOwnFolder(const RunView &view, int batchFolder, int *folder)
{
    const std::string &dir = view.writable[0];
    uid_t owner = geteuid() == 0 ? kRunUser : geteuid();
    gid_t group = geteuid() == 0 ? kRunUser : getegid();
    std::string options = "mode=0700,size=" + std::to_string(view.folderBytes) +
                          ",nr_inodes=" + std::to_string(view.folderFiles) +
                          ",uid=" + std::to_string(owner) + ",gid=" + std::to_string(group);
    std::string problem = makeMountPoint(dir, true);
    if (problem.empty() &&
        mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        problem = failed("mount a tmpfs on " + dir);
    }
    if (problem.empty()) {
        *folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (*folder < 0) {
            problem = failed("open " + dir);
        }
    }
    if (problem.empty()) {
        runlimits::copyTopAt(batchFolder, *folder, LLONG_MAX, LLONG_MAX, INT_MAX);
        if (geteuid() == 0) {
            giveTopAt(*folder, kRunUser);
        }
    }
    return problem;
}

// The run's mounts, in its own mount namespace: see the header. With a
// folder of its own, *batchFolder and *folder are the batch's folder and
// the run's, open.
std::string makeRunMounts(const RunView &view, int *batchFolder, int *folder)
{
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return failed("make the run's mounts private");
    }
    std::vector<Kept> kept;
    std::string problem;
    auto keep = [&](const std::string &path, bool writable) {
        // A link that a run left in the work folder leads nowhere: only
        // what the checker made there is bound.
        int fd =
            open(path.c_str(), O_PATH | O_CLOEXEC | (inside(path, view.workDir) ? O_NOFOLLOW : 0));
        struct stat info {};
        if (fd < 0 || fstat(fd, &info) != 0 || S_ISLNK(info.st_mode)) {
            // A file that is not there (a program that was not built) is
            // missing in the run's sandbox too: the run then cannot start.
            if (writable && problem.empty()) {
                problem = failed("open " + path);
            }
            if (fd >= 0) {
                close(fd);
            }
            return;
        }
        kept.push_back({path, fd, writable, S_ISDIR(info.st_mode)});
    };
    for (const std::string &path : view.writable) {
        keep(path, true);
    }
    if (view.ownFolder) {
        *batchFolder =
            open(view.writable[0].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (*batchFolder < 0 && problem.empty()) {
            problem = failed("open " + view.writable[0]);
        }
    }
    for (const std::string &path : view.readable) {
        keep(path, false);
    }
    // The covers, outer ones first: what they hide that the run keeps is
    // bound again inside them.
    std::vector<std::string> covers = {"/tmp", view.workDir};
    for (const char *top : {"/run", "/sys"}) {
        struct stat info {};
        if (stat(top, &info) == 0 && S_ISDIR(info.st_mode)) {
            covers.push_back(top);
        }
    }
    std::vector<std::string> hiddenFiles;
    for (const std::string &path : view.hidden) {
        struct stat info {};
        bool gone = std::any_of(covers.begin(), covers.end(),
                                [&](const std::string &cover) { return within(path, cover); });
        if (gone || stat(path.c_str(), &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            covers.push_back(path);
        } else {
            hiddenFiles.push_back(path);
        }
    }
    std::sort(covers.begin(), covers.end(),
              [](const std::string &a, const std::string &b) { return a.size() < b.size(); });
    if (problem.empty() &&
        mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        problem = failed("mount /proc");
    }
    if (problem.empty() &&
        mount("/proc/sys", "/proc/sys", nullptr, MS_BIND | MS_REC, nullptr) != 0) {
        problem = failed("bind /proc/sys");
    }
    if (problem.empty()) {
        problem = remountReadOnly("/proc/sys");
    }
    if (problem.empty()) {
        problem = remountReadOnly("/dev");
    }
    if (problem.empty() && mount("devpts", "/dev/pts", "devpts", MS_NOSUID | MS_NOEXEC,
                                 "newinstance,ptmxmode=0666,mode=620") != 0) {
        problem = failed("mount /dev/pts");
    }
    for (const std::string &cover : covers) {
        bool tmp = cover == "/tmp";
        std::string options = tmp ? "mode=1777,size=" + std::to_string(view.tmpBytes) +
                                        ",nr_inodes=" + std::to_string(view.tmpFiles)
                                  : kCoverOptions;
        if (problem.empty() && !tmp) {
            problem = makeMountPoint(cover, true);
        }
        if (problem.empty() &&
            mount("tmpfs", cover.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            problem = failed("mount a tmpfs on " + cover);
        }
    }
    // A file is covered by an empty one that no one may open, made in the
    // cover of the work folder.
    std::string unreadable = view.workDir + "/.hidden";
    if (problem.empty() && !hiddenFiles.empty()) {
        int fd = open(unreadable.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0);
        if (fd < 0 || fchmod(fd, 0) != 0) {
            problem = failed("make " + unreadable);
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    for (const std::string &file : hiddenFiles) {
        if (problem.empty() &&
            mount(unreadable.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            problem = failed("cover " + file);
        }
    }
    for (const Kept &entry : kept) {
        bool covered = std::any_of(covers.begin(), covers.end(), [&](const std::string &cover) {
            return inside(entry.path, cover);
        });
        if (!problem.empty() || !covered) {
            continue;
        }
        if (view.ownFolder && entry.path == view.writable[0]) {
            problem = makeOwnFolder(view, *batchFolder, folder);
            continue;
        }
        problem = makeMountPoint(entry.path, entry.folder);
        std::string source = "/proc/self/fd/" + std::to_string(entry.fd);
        if (problem.empty() &&
            mount(source.c_str(), entry.path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
            problem = failed("bind " + entry.path);
        }
        if (problem.empty() && !entry.writable) {
            problem = remountReadOnly(entry.path);
        }
    }
    for (const std::string &cover : covers) {
        if (problem.empty() && cover != "/tmp") {
            problem = remountReadOnly(cover);
        }
    }
    for (const Kept &entry : kept) {
        close(entry.fd);
    }
    if (problem.empty() && chdir("/") != 0) {
        problem = failed("leave the work folder");
    }
    return problem;
}

// The executor's word to start the program: "go CPU WALL" (milliseconds).
bool readGo(Limits *limits)
{
    std::string line = readAll(kGo, 64);
    close(kGo);
    int cpu = 0, wall = 0;
    char end = 0;
    if (sscanf(line.c_str(), "go %d %d%c", &cpu, &wall, &end) != 3 || end != '\n' || cpu < 0 ||
        wall < 0) {
        return false;
    }
    limits->cpuMilliseconds = cpu;
    limits->wallMilliseconds = wall;
    return true;
}

// The supervisor, after the clone: PID 1 of the run's namespaces.
[[noreturn]] void superviseRun(const Run &run, const RunView &view, bool ownUser, uid_t uid,
                               gid_t gid, const std::vector<int> &sources)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    placeDescriptors(sources, kReport, true);
    if (getpid() != 1) {
        _exit(2); // kill(-1) would reach the batch's processes
    }
    // The user's map is written first: a process that is not dumpable has
    // its /proc files owned by root. No program of the run exists yet.
    std::string problem = ownUser ? mapUser(uid, gid) : "";
    int batchFolder = -1, folder = -1;
    // Not dumpable, so that the program, though it may have the same user,
    // can neither trace it nor read its memory or descriptors; and as PID 1
    // it gets no signal from inside the namespace that it has no handler for.
    prctl(PR_SET_DUMPABLE, 0);
    if (problem.empty()) {
        problem = makeRunMounts(view, &batchFolder, &folder);
    }
    if (!problem.empty()) {
        std::replace(problem.begin(), problem.end(), '\n', ' ');
        writeAll(kReport, problem + "\n");
        _exit(1);
    }
    if (!writeAll(kReport, "ready\n")) {
        _exit(2);
    }
    std::vector<int> join;
    for (size_t i = 5; i < sources.size(); i++) {
        join.push_back(kJoin + static_cast<int>(i - 5));
    }
    int signals = childSignals();
    // The sandbox may be made while the run before is still running; the
    // program starts only at the executor's word, which brings its time
    // limits (a batch shortens them once two runs ran out of time). No
    // word: the run is not wanted.
    auto waitForGo = [](Limits *limits) {
        if (!readGo(limits)) {
            _exit(0);
        }
    };
    Outcome outcome = runOne(run, kInput, kOutput, kErrors, true, signals, join, waitForGo);
    // The run's /tmp was its alone, and so was its folder: full, either was
    // the run's limit. Its processes are gone: what it left in its folder
    // goes back to the folder on the disk, capped, for the checker.
    outcome.fileAtSizeLimit = outcome.fileAtSizeLimit || runlimits::nearlyFull("/tmp") ||
                              (folder >= 0 && runlimits::nearlyFull(run.dir));
    if (folder >= 0) {
        workdir::emptyFolderAt(batchFolder);
        runlimits::copyBackAt(folder, batchFolder);
    }
    // Straight out: a leak checker's exit handler cannot trace a process
    // that is not dumpable.
    _exit(writeAll(kReport, outcomeLine(outcome)) ? 0 : 1);
}

// Why the namespaces could not be had.
std::string cloneFailure(int error)
{
    std::string why = std::string("cannot make the run's namespaces: ") + strerror(error);
    if (geteuid() != 0) {
        int fd = open("/proc/sys/user/max_user_namespaces", O_RDONLY | O_CLOEXEC);
        std::string most = fd >= 0 ? readAll(fd, 32) : "";
        if (fd >= 0) {
            close(fd);
        }
        if (most == "0\n") {
            why +=
                " (user namespaces are switched off here: /proc/sys/user/max_user_namespaces is 0)";
        }
    }
    return why;
}

} // namespace

RunView runView(const Run &run, const BatchFile &batch, long long tmpBytes, bool caseFolder)
{
    RunView view;
    view.workDir = batch.workDir;
    view.writable.push_back(run.dir);
    view.writable.insert(view.writable.end(), run.writable.begin(), run.writable.end());
    for (const std::vector<std::string> *paths : {&batch.readable, &run.readable}) {
        for (const std::string &path : *paths) {
            if (!systemPath(path)) {
                view.readable.push_back(path);
            }
        }
    }
    for (const Run &other : batch.runs) {
        for (const std::string &path : other.readable) {
            bool mine = std::any_of(view.readable.begin(), view.readable.end(),
                                    [&](const std::string &own) { return within(path, own); });
            if (!mine && !systemPath(path) && !within(path, batch.workDir) &&
                std::find(view.hidden.begin(), view.hidden.end(), path) == view.hidden.end()) {
                view.hidden.push_back(path);
            }
        }
    }
    view.tmpBytes = tmpBytes;
    view.tmpFiles = runlimits::tmpFiles();
    view.ownFolder = caseFolder;
    view.folderBytes = runlimits::caseFolderBytes(run.limits);
    view.folderFiles = runlimits::caseFolderFiles();
    return view;
}

pid_t startRunSandbox(const Run &run, const RunView &view, int input, int output, int errors,
                      const std::vector<int> &join, int *report, int *go, std::string *error)
{
    int pipeFds[2], goFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        *error = failed("make a pipe");
        return -1;
    }
    if (pipe2(goFds, O_CLOEXEC) != 0) {
        *error = failed("make a pipe");
        close(pipeFds[0]);
        close(pipeFds[1]);
        return -1;
    }
    std::vector<int> sources = {pipeFds[1], input, output, errors, goFds[0]};
    sources.insert(sources.end(), join.begin(), join.end());
    // Root keeps its own user namespace, so that the runs can be given an
    // unprivileged user; an ordinary user needs one of its own to mount.
    bool ownUser = geteuid() != 0;
    uid_t uid = geteuid();
    gid_t gid = getegid();
    unsigned long flags = CLONE_NEWPID | CLONE_NEWNS | CLONE_NEWIPC |
                          (ownUser ? static_cast<unsigned long>(CLONE_NEWUSER) : 0UL);
    // As fork, with namespaces: the executor has one thread only.
    auto pid =
        static_cast<pid_t>(syscall(SYS_clone, flags | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
    if (pid == 0) {
        superviseRun(run, view, ownUser, uid, gid, sources);
    }
    int cloneError = errno;
    close(pipeFds[1]);
    close(goFds[0]);
    if (pid < 0) {
        close(pipeFds[0]);
        close(goFds[1]);
        *error = cloneFailure(cloneError);
        return -1;
    }
    *report = pipeFds[0];
    *go = goFds[1];
    return pid;
}

bool sendGo(int go, const Limits &limits)
{
    std::string line = "go " + std::to_string(limits.cpuMilliseconds) + " " +
                       std::to_string(limits.wallMilliseconds) + "\n";
    bool sent = writeAll(go, line);
    close(go);
    return sent;
}

} // namespace sandbox::detail
