#include "checker/workdir_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace sandbox::workdir {

namespace {

const char *const kPrefix = "selfcheck-";
const char *const kLockName = ".lock";

// The fixed head of an entry that getdents64 returns; the name follows it.
struct LinuxDirent {
    ino64_t inode;
    off64_t offset;
    unsigned short length;
    // cppcheck-suppress unusedStructMember ; the kernel's layout: the name follows it
    unsigned char type;
};
const size_t kNameAt = offsetof(LinuxDirent, type) + 1;

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Folders that could not be emptied (a mount point, say), by inode, so
// that the walk does not go into them again; the walk stays on one file
// system, where inodes are unique.
struct Stuck {
    ino64_t inodes[64];
    int count = 0;
    bool has(ino64_t inode) const
    {
        for (int i = 0; i < count; i++) {
            if (inodes[i] == inode) {
                return true;
            }
        }
        return false;
    }
};

int openFolderAt(int dirFd, const char *name)
{
    int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        // The checker's own folder that a run closed to its owner.
        fchmodat(dirFd, name, 0700, 0);
        fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    return fd;
}

void pause(long milliseconds)
{
    timespec wait = {milliseconds / 1000, (milliseconds % 1000) * 1000000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

std::string temporaryRoot()
{
    const char *tmp = getenv("TMPDIR");
    return tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
}

// The janitor: waits until the checker is gone (the pipe's other end
// closes with it) and removes the checker's folder. Only system calls
// after the fork, since the checker may have other threads.
void startJanitor(const char *folder, int lockFd)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return;
    }
    pid_t pid = fork();
    if (pid == 0) {
        // Its own session: neither Ctrl+C nor a kill of the checker's
        // process group reaches it.
        setsid();
        signal(SIGINT, SIG_IGN);
        signal(SIGTERM, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
        signal(SIGPIPE, SIG_IGN);
        // Nothing of the checker's stays open here (its output pipes
        // would keep a reader waiting), but the pipe and the lock.
        dup2(pipeFds[0], 0);
        dup2(lockFd, 1);
        close_range(2, ~0U, 0);
        char byte;
        while (read(0, &byte, 1) < 0 && errno == EINTR) {
        }
        // The sandboxes die with the checker; what a dying one still
        // wrote goes in a later round.
        for (int round = 0; round < 30; round++) {
            removeTree(folder);
            if (access(folder, F_OK) != 0) {
                break;
            }
            pause(100);
        }
        _exit(0);
    }
    close(pipeFds[0]);
    if (pid < 0) {
        close(pipeFds[1]);
    }
    // The write end stays open (and out of every program started) for the
    // process's life.
}

std::string &folderName()
{
    static std::string name;
    return name;
}

void removeAtExit()
{
    if (!folderName().empty()) {
        removeTree(folderName());
    }
}

} // namespace

bool emptyFolderAt(int rootFd)
{
    struct stat root {};
    if (fstat(rootFd, &root) != 0) {
        return false;
    }
    int fd = fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    Stuck stuck;
    long depth = 0;
    alignas(8) char buffer[16384];
    for (long steps = 0; steps < 100000000; steps++) {
        lseek(fd, 0, SEEK_SET);
        bool left = false, descended = false;
        ssize_t got;
        while (!descended && (got = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got && !descended;) {
                LinuxDirent head;
                memcpy(&head, buffer + at, sizeof head);
                const char *name = buffer + at + kNameAt;
                at += head.length;
                if (isDotOrDotDot(name)) {
                    continue;
                }
                if (unlinkat(fd, name, 0) == 0) {
                    continue;
                }
                if (errno == EACCES && fchmod(fd, 0700) == 0 && unlinkat(fd, name, 0) == 0) {
                    continue; // a folder of the checker's that a run closed
                }
                if (errno != EISDIR && errno != EPERM) {
                    left = left || errno != ENOENT;
                    continue;
                }
                if (unlinkat(fd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) {
                    continue;
                }
                if ((errno != ENOTEMPTY && errno != EEXIST && errno != EACCES) ||
                    stuck.has(head.inode)) {
                    left = true;
                    continue;
                }
                int child = openFolderAt(fd, name);
                struct stat info {};
                if (child < 0 || fstat(child, &info) != 0 || info.st_dev != root.st_dev) {
                    if (child >= 0) {
                        close(child);
                    }
                    left = true;
                    continue;
                }
                close(fd);
                fd = child;
                depth++;
                descended = true;
            }
        }
        if (descended) {
            continue;
        }
        if (depth == 0) {
            close(fd);
            return !left;
        }
        // Back up; the folder just emptied goes in the parent's next pass.
        struct stat self {};
        fstat(fd, &self);
        if (left && stuck.count < 64) {
            stuck.inodes[stuck.count++] = self.st_ino;
        } else if (left) {
            close(fd);
            return false;
        }
        int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        if (parent < 0) {
            return false;
        }
        fd = parent;
        depth--;
    }
    close(fd);
    return false;
}

void removeTree(const char *path)
{
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        unlink(path); // a file or a link in its place
        return;
    }
    emptyFolderAt(fd);
    close(fd);
    rmdir(path);
}

bool emptyFolder(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool empty = emptyFolderAt(fd);
    close(fd);
    return empty;
}

int removeStaleFolders(const std::string &tmp, uid_t user)
{
    DIR *listing = opendir(tmp.c_str());
    if (listing == nullptr) {
        return 0;
    }
    std::vector<std::string> names;
    while (dirent *entry = readdir(listing)) {
        if (strncmp(entry->d_name, kPrefix, strlen(kPrefix)) == 0) {
            names.push_back(entry->d_name);
        }
    }
    closedir(listing);
    int removed = 0;
    time_t now = time(nullptr);
    for (const std::string &name : names) {
        std::string path = tmp + "/" + name;
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != user) {
            continue;
        }
        int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) {
            continue;
        }
        int lock = openat(folder, kLockName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        bool stale;
        if (lock >= 0) {
            // Held by a running checker (or its janitor): in use.
            stale = flock(lock, LOCK_EX | LOCK_NB) == 0;
        } else {
            // Being made this moment, or an older checker's: only when old.
            stale = errno == ENOENT && now - info.st_mtime > 3600;
        }
        if (stale) {
            emptyFolderAt(folder);
            removed += rmdir(path.c_str()) == 0 ? 1 : 0;
        }
        if (lock >= 0) {
            close(lock);
        }
        close(folder);
    }
    return removed;
}

std::string processFolder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::string tmp = temporaryRoot();
        removeStaleFolders(tmp, geteuid());
        std::string pattern = tmp + "/" + kPrefix + "XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) {
            return;
        }
        std::string folder = name.data();
        // A checker running as root gives the runs a user that must pass
        // through to its folder.
        chmod(folder.c_str(), 0711);
        // The lock is taken before it gets its name: another checker that
        // starts meanwhile takes a folder whose lock file it can lock for
        // stale, and one without a lock file for being made.
        std::string lockPath = folder + "/" + kLockName;
        std::string newLock = lockPath + ".new";
        int lock = open(newLock.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lock < 0 || flock(lock, LOCK_EX) != 0 ||
            rename(newLock.c_str(), lockPath.c_str()) != 0) {
            if (lock >= 0) {
                close(lock);
                unlink(newLock.c_str());
            }
            rmdir(folder.c_str());
            return;
        }
        folderName() = folder;
        // The janitor keeps a copy of the name: nothing is allocated there.
        static std::vector<char> janitorCopy;
        janitorCopy.assign(folder.begin(), folder.end());
        janitorCopy.push_back('\0');
        startJanitor(janitorCopy.data(), lock);
        atexit(removeAtExit);
    });
    return folderName();
}

std::string makeCheckFolder()
{
    std::string parent = processFolder();
    if (parent.empty()) {
        return "";
    }
    std::string pattern = parent + "/check-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) != nullptr ? std::string(name.data()) : "";
}

} // namespace sandbox::workdir
