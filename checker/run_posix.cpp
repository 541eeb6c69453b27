// Running a program on Linux: a fresh directory, standard input from a
// file, output through pipes with a cap, and a time limit that holds even
// when the program closes its output and keeps running.
#include "core.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace harness {

namespace {

// A file that cannot be opened gives an empty string, just as an empty file does; a read error
// ends the loop and keeps what came before it.
std::string readWhole(const std::string &path)
{
    std::string bytes;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return bytes;
    }
    char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return bytes;
}

void writeAll(int fd, const std::string &bytes, const std::string &what)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            throw std::runtime_error("cannot write " + what);
        }
        done += static_cast<size_t>(put);
    }
}

// Entries are made in the order `files` yields them and no parent folder is created, so a name
// with a slash works only once its directory exists.
void placeFiles(const std::string &dir, const Files &files)
{
    for (const auto &[name, entry] : files) {
        std::string path = dir + "/" + name;
        switch (entry.kind) {
        case Entry::File: {
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) {
                throw std::runtime_error("cannot create " + path);
            }
            writeAll(fd, entry.bytes, path);
            close(fd);
            break;
        }
        case Entry::Directory:
            if (mkdir(path.c_str(), 0755) != 0) {
                throw std::runtime_error("cannot make " + path);
            }
            break;
        case Entry::Link:
            if (symlink(entry.bytes.c_str(), path.c_str()) != 0) {
                throw std::runtime_error("cannot link " + path);
            }
            break;
        }
    }
}

// Lists the top level only: a subdirectory becomes a bare directory entry without its contents. A
// folder that cannot be opened gives an empty result.
Files listFiles(const std::string &dir)
{
    Files files;
    DIR *listing = opendir(dir.c_str());
    if (listing == nullptr) {
        return files;
    }
    while (dirent *item = readdir(listing)) {
        std::string name = item->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::string path = dir + "/" + name;
        struct stat info;
        // lstat() describes a link itself; stat() would follow it, and the target's contents would
        // be recorded as if they were a file of the run.
        if (lstat(path.c_str(), &info) != 0) {
            continue;
        }
        Entry entry;
        if (S_ISLNK(info.st_mode)) {
            char target[PATH_MAX];
            ssize_t length = readlink(path.c_str(), target, sizeof target);
            entry = symlinkTo(std::string(target, length > 0 ? static_cast<size_t>(length) : 0));
        } else if (S_ISDIR(info.st_mode)) {
            entry = directory();
        } else {
            entry = Entry(readWhole(path));
        }
        files[name] = entry;
    }
    closedir(listing);
    return files;
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string temporaryBase()
{
    // An empty TMPDIR counts as unset; otherwise the patterns built on it would start at the root
    // folder.
    const char *tmp = getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

void setLimit(int resource, rlim_t value)
{
    rlimit limit = {value, value};
    setrlimit(resource, &limit);
}

// Bounds for a program that is not the project's own: it runs in the
// child between fork and exec. Wine reserves a large address space of its
// own, so a launched program gets no address-space limit.
void confineChild(const Limits &limits, bool launched)
{
    // Any fraction is cut off before the 1 is added, so 2.5 seconds gives 3 CPU seconds: a program
    // with one busy thread meets the wall-clock deadline first.
    setLimit(RLIMIT_CPU, static_cast<rlim_t>(limits.seconds) + 1);
    if (!launched) {
        setLimit(RLIMIT_AS, rlim_t(1) << 30);
    }
    setLimit(RLIMIT_FSIZE, rlim_t(64) << 20);
    setLimit(RLIMIT_NPROC, 512);
    setLimit(RLIMIT_CORE, 0);
}

} // namespace

// Sets up the folder, input and pipes, forks, collects output until both pipes close or a limit
// strikes, then waits for the end and reads the folder before deleting it. Failures of the setup
// throw; a program that cannot be started shows only as exit status 126 (chdir failed) or 127
// (exec failed). With a launcher, `path` is its last argument.
Result runPath(const std::string &path, const std::vector<std::string> &launcher,
               const std::string &input, const Files &before, const Limits &limits)
{
    signal(SIGPIPE, SIG_IGN);
    Result result;
    std::string pattern = temporaryBase() + "/course-run-XXXXXX";
    std::vector<char> dirName(pattern.begin(), pattern.end());
    dirName.push_back('\0');
    if (mkdtemp(dirName.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    std::string dir = dirName.data();
    placeFiles(dir, before);

    // Standard input is a file outside the run's directory; the program's
    // descriptor shares its offset with ours, which tells how much it read.
    std::string inputPattern = temporaryBase() + "/course-input-XXXXXX";
    std::vector<char> inputName(inputPattern.begin(), inputPattern.end());
    inputName.push_back('\0');
    int inFd = mkostemp(inputName.data(), O_CLOEXEC);
    if (inFd < 0) {
        throw std::runtime_error("cannot make the input file");
    }
    // Without a name the file lives until its last descriptor closes, so no later path has to
    // delete it.
    unlink(inputName.data());
    writeAll(inFd, input, "the input file");
    // Writing left the offset at the end, where the program would see an empty input.
    lseek(inFd, 0, SEEK_SET);

    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make pipes");
    }
    std::vector<std::string> words = launcher;
    words.push_back(path);
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    double start = now();
    pid_t child = fork();
    if (child == 0) {
        // A process group of its own lets the parent kill the program together with the children
        // that stay in its group.
        setpgid(0, 0);
        dup2(inFd, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        if (limits.confine) {
            confineChild(limits, !launcher.empty());
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held these write ends, read() would not report the end of the output, and
    // the loop would last until the deadline.
    close(outPipe[1]);
    close(errPipe[1]);
    int outFd = outPipe[0];
    int errFd = errPipe[0];
    double deadline = start + limits.seconds;
    char buffer[65536];
    bool killed = false;
    // The group kill misses if the child has not reached setpgid() yet, so the child is also
    // killed by its own number.
    auto stop = [&]() {
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
        killed = true;
    };
    while (outFd >= 0 || errFd >= 0) {
        pollfd watched[2];
        int count = 0;
        if (outFd >= 0) {
            watched[count++] = {outFd, POLLIN, 0};
        }
        if (errFd >= 0) {
            watched[count++] = {errFd, POLLIN, 0};
        }
        double left = deadline - now();
        if (left <= 0) {
            result.timedOut = true;
            stop();
            break;
        }
        // The timeout is cut to whole milliseconds, then 1 is added: 0.25 s left waits 251 ms, and
        // 0.0004 s waits 1 ms instead of spinning on a zero timeout.
        int ready = poll(watched, static_cast<nfds_t>(count), static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < count && ready > 0; i++) {
            if (watched[i].revents == 0) {
                continue;
            }
            int fd = watched[i].fd;
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                (fd == outFd ? result.output : result.errors)
                    .append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fd);
                (fd == outFd ? outFd : errFd) = -1;
            }
        }
        // Each stream is held against the cap by itself, and exactly the cap is still allowed. One
        // read can overshoot by up to a buffer, so the output is trimmed after the run.
        if (result.output.size() > limits.outputBytes ||
            result.errors.size() > limits.outputBytes) {
            result.outputLimited = true;
            stop();
            break;
        }
    }
    for (int fd : {outFd, errFd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    // The output is closed; the program may still run, so the wait keeps
    // the same deadline.
    int waitStatus = 0;
    long pause = 50000; // nanoseconds, growing to 5 ms
    while (waitpid(child, &waitStatus, WNOHANG) == 0) {
        // After a kill for too much output, `killed` keeps a slow exit from being reported as a
        // timeout as well.
        if (!killed && now() >= deadline) {
            result.timedOut = true;
            stop();
        }
        timespec nap = {0, pause};
        nanosleep(&nap, nullptr);
        // Doubling stops at the first value of 5 ms or more: 50, 100, 200 and so on to 3200, then
        // 6400 microseconds.
        pause = pause < 5000000 ? pause * 2 : pause;
    }
    result.seconds = now() - start;
    kill(-child, SIGKILL); // anything it started and left behind
    if (WIFEXITED(waitStatus)) {
        result.status = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        result.signal = WTERMSIG(waitStatus);
        // Follows the shell's convention: SIGKILL (9) gives 137. Kills by stop() look the same
        // here, so timedOut and outputLimited tell them apart.
        result.status = 128 + result.signal;
    }
    off_t offset = lseek(inFd, 0, SEEK_CUR);
    // This counts bytes taken from the file, not bytes the program used: a library that buffers
    // input may have read ahead.
    result.inputConsumed = offset > 0 ? static_cast<size_t>(offset) : 0;
    close(inFd);
    if (result.output.size() > limits.outputBytes) {
        result.output.resize(limits.outputBytes);
    }
    result.files = listFiles(dir);
    // The files must be listed before this. FTW_DEPTH visits contents before their folder, since
    // remove() deletes only empty directories; FTW_PHYS keeps the walk from following links out of
    // the folder.
    nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return result;
}

} // namespace harness
