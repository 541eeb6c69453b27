#include "checker/run_limits_linux.h"

#include "checker/workdir_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <mutex>

namespace sandbox::runlimits {

namespace {

const long long kMB = 1LL << 20;
// What of the files a run leaves is copied back for the checker: the
// comparison needs a few bytes, a report at most the first megabyte of a
// file, and all of a case's files at most 2 MB together, so that the
// cases of a check that have not been judged yet take little disk.
const long long kCopiedBytes = kMB;
const long long kCopiedPerCase = 2 * kMB;
const int kCopiedEntries = 256;
// A tmpfs with less room than this left is full.
const long long kFullMargin = 64 << 10;
// Or with fewer files than this left to make.
const unsigned long kFullFiles = 16;

const char *const kLimitsFile = "/limits";

bool inside(const std::string &path, const std::string &folder)
{
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The runs' folders that get a tmpfs of their own: every folder of a run in
// the work folder but one that holds what a later run reads (the build's,
// whose program the cases run), which stays on the disk as it is.
std::vector<std::string> caseFolders(const Batch &batch)
{
    std::vector<std::string> folders;
    for (const Run &run : batch.runs) {
        bool read = false;
        for (const Run &other : batch.runs) {
            for (const std::string &path : other.readable) {
                read = read || inside(path, run.dir);
            }
        }
        if (inside(run.dir, batch.workDir) && !read) {
            folders.push_back(run.dir);
        }
    }
    return folders;
}

// Copies one file's first `cap` bytes and keeps its size (as a hole
// beyond them) and its permissions, never a set-user or set-group bit;
// returns how many were copied.
long long copyFile(int fromDir, int toDir, const char *name, const struct stat &info, long long cap)
{
    long long copied = 0;
    int from = openat(fromDir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (from < 0) {
        return 0;
    }
    int to = openat(toDir, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                    info.st_mode & 0777);
    if (to >= 0) {
        char buffer[65536];
        long long left = std::min<long long>(cap, info.st_size);
        ssize_t got;
        while (left > 0 && (got = read(from, buffer,
                                       static_cast<size_t>(std::min<long long>(
                                           left, static_cast<long long>(sizeof buffer))))) > 0) {
            if (write(to, buffer, static_cast<size_t>(got)) != got) {
                break;
            }
            left -= got;
            copied += got;
        }
        // The size is only a hint beyond the copy: should it fail, the file
        // is just shorter.
        bool sized = ftruncate(to, info.st_size) == 0;
        (void)sized;
        fchmod(to, info.st_mode & 0777);
        close(to);
    }
    close(from);
    return copied;
}

} // namespace

void copyTopAt(int fromFd, int toFd, long long cap, long long total, int entries)
{
    DIR *listing = fromFd >= 0 ? fdopendir(fcntl(fromFd, F_DUPFD_CLOEXEC, 0)) : nullptr;
    if (listing != nullptr) {
        rewinddir(listing); // the copy shares the descriptor's place
    }
    int copied = 0;
    while (listing != nullptr && toFd >= 0 && copied < entries) {
        dirent *entry = readdir(listing);
        if (entry == nullptr) {
            break;
        }
        const char *name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
            continue;
        }
        struct stat info {};
        if (fstatat(fromFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        copied++;
        if (S_ISREG(info.st_mode)) {
            total -= copyFile(fromFd, toFd, name, info, std::min(cap, total));
        } else if (S_ISDIR(info.st_mode)) {
            mkdirat(toFd, name, info.st_mode & 0777);
        } else if (S_ISLNK(info.st_mode)) {
            char target[PATH_MAX];
            ssize_t length = readlinkat(fromFd, name, target, sizeof target - 1);
            if (length >= 0) {
                target[length] = '\0';
                symlinkat(target, toFd, name);
            }
        } else if (S_ISFIFO(info.st_mode)) {
            mkfifoat(toFd, name, info.st_mode & 0777);
        }
    }
    if (listing != nullptr) {
        closedir(listing);
    }
}

void copyBackAt(int fromFd, int toFd)
{
    copyTopAt(fromFd, toFd, kCopiedBytes, kCopiedPerCase, kCopiedEntries);
}

long long caseFolderFiles()
{
    // Far more than a case's data files, and little memory that no cgroup
    // may count.
    return 16384;
}

bool nearlyFull(const std::string &mount)
{
    struct statvfs info {};
    if (statvfs(mount.c_str(), &info) != 0) {
        return false;
    }
    bool bytes =
        info.f_blocks > 0 &&
        static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize) < kFullMargin;
    bool files = info.f_files > 0 && info.f_favail < kFullFiles;
    return bytes || files;
}

long long countedMemory(const Limits &limits)
{
    const long long most = 1024 * kMB;
    return limits.addressSpace > 0 ? std::min(limits.addressSpace, most) : most;
}

long long caseFolderBytes(const Limits &limits)
{
    long long bytes = limits.fileSize > 0 ? 2 * limits.fileSize : 128 * kMB;
    return std::clamp(bytes, kMB, 512 * kMB);
}

long long tmpBytes(bool counted)
{
    Limits largest;
    largest.addressSpace = 0; // no address-space limit: the most a group holds
    return counted ? countedMemory(largest) : 256 * kMB;
}

std::vector<std::string> tmpSizeArguments()
{
    return {"--size", std::to_string(tmpBytes(memoryCountable(nullptr)))};
}

long long tmpFiles()
{
    // Room for a build's temporary files and a deep tree of folders, and
    // little memory that no cgroup may count (a file takes about 1 kB).
    return 65536;
}

bool memoryCountable(std::string *why)
{
    const cgroup::Place &place = cgroup::machinePlace();
    if (why != nullptr) {
        *why = place.why;
    }
    return place.version != 0;
}

long long memoryPerJob()
{
    // The checker's build (check_program.cpp): 2 GB of address space, and
    // a case: 512 MB, 16 open files of at most 64 MB each (memfd files).
    Limits build, oneCase;
    build.addressSpace = 2048 * kMB;
    build.fileSize = 256 * kMB;
    oneCase.openFiles = 16;
    if (memoryCountable(nullptr)) {
        // Every page of a run counts in its group: tmpfs, memfd and all.
        return std::max(countedMemory(build), countedMemory(oneCase));
    }
    long long tmp = tmpBytes(false);
    long long buildNeeds = build.addressSpace + tmp;
    long long caseNeeds = oneCase.addressSpace + tmp + caseFolderBytes(oneCase) +
                          static_cast<long long>(oneCase.openFiles) * oneCase.fileSize;
    return std::max(buildNeeds, caseNeeds);
}

BatchLimits::BatchLimits(bool confined, const std::string &controlFolder,
                         const cgroup::Place &place)
    : confined_(confined), controlFolder_(controlFolder)
{
    static std::atomic<unsigned> made{0};
    std::string why;
    static std::once_flag cleared;
    std::call_once(cleared, [&] { cgroup::removeAbandoned(place, "selfcheck"); });
    if (place.version != 0) {
        group_ = cgroup::Group::make(
            place, "selfcheck-" + std::to_string(getpid()) + "-" + std::to_string(made++), &why);
    }
}

void BatchLimits::describe(const Batch &batch) const
{
    std::ofstream out(controlFolder_ + kLimitsFile);
    out << "cgroup " << group_.version() << "\n";
    out << "memory " << group_.memoryFolder() << "\n";
    out << "pids " << group_.pidsFolder() << "\n";
    for (const std::string &folder : caseFolders(batch)) {
        out << "tmpfs " << folder << "\n";
    }
}

BatchLimits::~BatchLimits()
{
    group_.remove();
}

void BatchLimits::amend(std::vector<std::string> *bwrapArgs) const
{
    if (!confined_) {
        return;
    }
    std::vector<std::string> &args = *bwrapArgs;
    if (group_.version() == 2) {
        args.erase(std::remove(args.begin(), args.end(), "--unshare-cgroup-try"), args.end());
        args.erase(std::remove(args.begin(), args.end(), "--unshare-cgroup"), args.end());
    }
    // All of it before the root is made read-only, where it ends. The case
    // folders stay as they are: each run's own sandbox mounts its tmpfs.
    std::vector<std::string> added;
    for (const std::string &folder : group_.folders()) {
        added.insert(added.end(), {"--bind", folder, folder});
    }
    auto end = std::find(args.begin(), args.end(), "--remount-ro");
    args.insert(end, added.begin(), added.end());
}

RunLimits::RunLimits(const std::string &controlFolder)
{
    std::ifstream in(controlFolder + kLimitsFile);
    std::string line;
    int version = 0;
    std::string memory, pids;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "cgroup") {
            version = atoi(value.c_str());
        } else if (key == "memory") {
            memory = value;
        } else if (key == "pids") {
            pids = value;
        } else if (key == "tmpfs") {
            caseFolders_.push_back(value);
        }
    }
    batch_ = cgroup::Group::existing(version, memory, pids);
}

RunLimits::~RunLimits()
{
    run_.remove();
}

bool RunLimits::caseFolder(const std::string &dir) const
{
    return std::find(caseFolders_.begin(), caseFolders_.end(), dir) != caseFolders_.end();
}

long long RunLimits::tmpBytes() const
{
    return runlimits::tmpBytes(batch_.valid());
}

std::vector<int> RunLimits::openJoinFiles() const
{
    std::vector<int> files;
    for (const std::string &file : run_.procsFiles()) {
        int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            for (int opened : files) {
                close(opened);
            }
            return {};
        }
        files.push_back(fd);
    }
    return files;
}

void RunLimits::limitGroup(const Run &run, size_t index)
{
    // One group for all the runs, its limits set anew for each: making and
    // removing a group costs more than changing its limits. Should the new
    // limit not take (memory still held above it), a fresh group is made.
    long long memory = countedMemory(run.limits);
    if (run_.valid() && !run_.setLimits(memory, run.limits.processes)) {
        run_.remove();
        run_ = cgroup::Group();
    }
    if (!run_.valid() && batch_.valid()) {
        std::string why;
        run_ = batch_.child("run" + std::to_string(index), memory, run.limits.processes, &why);
        generation_++;
    }
}

void RunLimits::afterRun(Outcome *outcome)
{
    if (run_.valid()) {
        cgroup::Usage usage = run_.usage();
        outcome->memoryCounted = true;
        outcome->allocationFailed = outcome->allocationFailed || usage.limitHit;
    }
}

} // namespace sandbox::runlimits
