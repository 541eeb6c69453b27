// Running a program on Linux: a fresh directory, standard input from a
// file, output through pipes, a time limit that holds whether or not the
// program keeps its output open.
#include "runner/runner.h"

#include "checker/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace runner {

namespace {

// Creates the file or empties an old one, then writes until every byte is out, since one write may
// take only a part. A failure closes the descriptor before it throws.
void writeWhole(const std::string &path, const std::string &bytes)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + path);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            close(fd);
            throw std::runtime_error("cannot write " + path);
        }
        done += static_cast<size_t>(put);
    }
    close(fd);
}

// Called by nftw for each entry of a run's directory. A nonzero return ends the walk, and remove
// deletes a directory only when it is empty, so the contents have to come first.
int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

double now()
{
    return selfcheck::monotonicSeconds();
}

// Output beyond this is a runaway program, not a result.
const size_t defaultOutputLimit = 256u << 20;

// The number of bytes that sit unread in a pipe; a failed query counts as none.
int queuedIn(int fd)
{
    int count = 0;
    return ioctl(fd, FIONREAD, &count) == 0 ? count : 0;
}

} // namespace

// Each name is taken relative to dir. mkdir makes a single level, so an entry inside a directory
// works only when that directory already exists.
void placeFiles(const std::string &dir, const Files &files)
{
    for (const auto &[name, entry] : files) {
        std::string path = dir + "/" + name;
        switch (entry.kind) {
        case Entry::File:
            writeWhole(path, entry.bytes);
            break;
        case Entry::Directory:
            if (mkdir(path.c_str(), 0755) != 0) {
                throw std::runtime_error("cannot make " + path);
            }
            break;
        case Entry::Link:
            // For a link, bytes holds the target text. It is stored as it stands, so the target
            // need not exist.
            if (symlink(entry.bytes.c_str(), path.c_str()) != 0) {
                throw std::runtime_error("cannot link " + path);
            }
            break;
        case Entry::Fifo:
            if (mkfifo(path.c_str(), 0644) != 0) {
                throw std::runtime_error("cannot make the FIFO " + path);
            }
            break;
        }
    }
}

namespace {

// An empty list of names means that every file is wanted.
bool isWanted(const ListLimits &limits, const std::string &name)
{
    return limits.wanted.empty() ||
           std::find(limits.wanted.begin(), limits.wanted.end(), name) != limits.wanted.end();
}

// A regular file's entry: its first fileBytes bytes, and beyond them its
// size and the hash of all of it. Opened without following a link or
// waiting for a writer, and read only when it is still a regular file.
Entry fileEntry(const std::string &path, const struct stat &listed, const ListLimits &limits,
                bool wanted)
{
    Entry entry;
    if (!wanted) {
        entry.size = static_cast<long long>(listed.st_size);
        return entry;
    }
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    // The path may have changed since lstat looked at it, so the check is made on the opened
    // descriptor. On failure the entry keeps just the size that was listed.
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) {
            close(fd);
        }
        entry.size = static_cast<long long>(listed.st_size);
        return entry;
    }
    entry = readEntry(limits, [fd](char *buffer, size_t size) {
        ssize_t got = read(fd, buffer, size);
        return got > 0 ? static_cast<size_t>(got) : 0;
    });
    close(fd);
    return entry;
}

} // namespace

Files listFiles(const std::string &dir, const ListLimits &limits)
{
    Files files;
    DIR *listing = opendir(dir.c_str());
    if (listing == nullptr) {
        return files;
    }
    // Counts only the entries nobody asked for. Past the limit the loop goes on instead of
    // stopping, because a wanted name may still follow.
    size_t others = 0;
    while (dirent *item = readdir(listing)) {
        std::string name = item->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        bool wanted = isWanted(limits, name);
        if (!wanted && others >= limits.entries) {
            continue;
        }
        std::string path = dir + "/" + name;
        struct stat info;
        // lstat describes a link itself, not its target, so a link to a directory is listed as a
        // link. An entry that has vanished by now is skipped and uses up none of the limit.
        if (lstat(path.c_str(), &info) != 0) {
            continue;
        }
        others += wanted ? 0 : 1;
        Entry entry;
        if (S_ISLNK(info.st_mode)) {
            char target[PATH_MAX];
            // readlink adds no closing NUL, so the string is built from the returned length; a
            // failure gives an empty target.
            ssize_t length = readlink(path.c_str(), target, sizeof target);
            entry =
                cases::symlinkTo(std::string(target, length > 0 ? static_cast<size_t>(length) : 0));
        } else if (S_ISDIR(info.st_mode)) {
            entry = cases::directory();
        } else if (S_ISFIFO(info.st_mode)) {
            entry = cases::fifo(); // opening it to read would wait for a writer
        } else {
            entry = fileEntry(path, info, limits, wanted);
        }
        files[name] = entry;
    }
    closedir(listing);
    return files;
}

namespace {

// A file holding `input`, already deleted, open for reading at offset 0: the
// program's standard input. Its offset afterwards tells how much was read.
int inputFile(const std::string &input)
{
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/course-input-XXXXXX";
    // mkostemp replaces the X's in place, so it needs a writable copy that ends in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot make the input file");
    }
    unlink(name.data());
    size_t done = 0;
    while (done < input.size()) {
        ssize_t put = write(fd, input.data() + done, input.size() - done);
        if (put <= 0) {
            close(fd);
            throw std::runtime_error("cannot write the input file");
        }
        done += static_cast<size_t>(put);
    }
    // The writes left the offset at the end; without this step the program would meet end of file
    // at once.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// The environment of the program: the test's own, with setup's entries
// (and those that line buffering needs) in place of any of the same name.
std::vector<std::string> childEnvironment(const Setup &setup)
{
    std::vector<std::string> added = setup.environment;
    if (setup.lineBufferedOutput && settings().launcher.empty()) {
        // What stdbuf -oL does. A sanitizer runtime, which wants to be the
        // first library loaded, is told to let the preloaded one go first.
        added.push_back("_STDBUF_O=L");
        added.push_back("LD_PRELOAD=/usr/libexec/coreutils/libstdbuf.so");
        // The added entry replaces the inherited one of that name, so the old value is carried
        // along: "a=1" becomes "a=1:verify_asan_link_order=0".
        const char *asan = getenv("ASAN_OPTIONS");
        added.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                        ":verify_asan_link_order=0");
    }
    std::vector<std::string> result;
    for (char **entry = environ; *entry != nullptr; entry++) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string &item : added) {
            replaced = replaced || item.substr(0, item.find('=')) == name;
        }
        if (!replaced) {
            result.push_back(text);
        }
    }
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

} // namespace

Result runPath(const std::string &path, const std::string &input, const Files &before,
               const Setup &setup)
{
    // Holds for the whole process, and an ignored signal stays ignored through fork and exec, so
    // the program starts with it ignored too.
    signal(SIGPIPE, SIG_IGN);
    Result result;
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/course-run-XXXXXX";
    std::vector<char> dirName(pattern.begin(), pattern.end());
    dirName.push_back('\0');
    // With no folder given, the run makes its own, fills it from before, and lists and deletes it
    // at the end. A folder from setup gets none of this.
    bool own = setup.folder.empty();
    if (own && mkdtemp(dirName.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    std::string dir = own ? std::string(dirName.data()) : setup.folder;
    if (own) {
        placeFiles(dir, before);
    }
    if (setup.prepare) {
        setup.prepare(dir);
    }

    // Kept open: the pipe's reading end stays here too, to count what the
    // program has not taken.
    int inFd = -1, inWriter = -1;
    size_t inWritten = 0;
    if (setup.keepInputOpen) {
        int inPipe[2];
        if (pipe2(inPipe, O_CLOEXEC) != 0) {
            throw std::runtime_error("cannot make pipes");
        }
        inFd = inPipe[0];
        inWriter = inPipe[1];
        // A blocking write of input larger than the pipe would hold up the loop below, and with it
        // the time limit.
        fcntl(inWriter, F_SETFL, O_NONBLOCK);
    } else {
        inFd = inputFile(input);
    }
    double waitingSince = -1;
    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps these descriptors out of the program and of others started meanwhile; a
    // stray copy of a writing end would hold back end of file.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make pipes");
    }
    std::vector<std::string> words;
    if (!settings().launcher.empty()) {
        words.push_back(settings().launcher);
    }
    words.push_back(path);
    words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
    // The pointers lead into the strings of words, so that vector must be complete before they are
    // taken and must not change until exec. The same goes for environment and envp.
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = childEnvironment(setup);
    std::vector<char *> envp;
    for (std::string &entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        // Makes the child leader of a new process group whose id is its pid, so kill(-child) also
        // reaches what it starts, as long as that stays in the group.
        setpgid(0, 0);
        // The copies made by dup2 lack the close-on-exec flag, so streams 0, 1 and 2 survive exec
        // while the originals close.
        dup2(inFd, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // Has to follow the dup2 calls, which would open the stream again.
        if (setup.closedStream >= 0) {
            close(setup.closedStream);
        }
        if (setup.fileSizeLimit >= 0) {
            rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit),
                         static_cast<rlim_t>(setup.fileSizeLimit)};
            signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(126);
            }
        }
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        // Returns only when it fails. _exit then ends the child without running the exit handlers
        // or flushing the stdio buffers copied from the parent.
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // While the parent held a writing end itself, its reads would never report end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    int outFd = outPipe[0];
    int errFd = errPipe[0];
    const int timeout = setup.timeoutSeconds > 0 ? setup.timeoutSeconds : settings().timeoutSeconds;
    double start = now();
    double deadline = start + timeout;
    result.timeLimit = timeout;
    const size_t outputLimit = setup.outputLimit > 0 ? setup.outputLimit : defaultOutputLimit;
    char buffer[65536];
    int waitStatus = 0;
    rusage usage{};
    bool ended = false;
    // Until the program has ended and both pipes are closed, or time is up:
    // a program may close its output and keep running.
    while (!ended || outFd >= 0 || errFd >= 0) {
        // Asks without blocking. Once the child is reaped it must not be waited for again, which
        // ended prevents; the continue tests the loop condition before the time limit gets a say.
        if (!ended && wait4(child, &waitStatus, WNOHANG, &usage) == child) {
            ended = true;
            continue;
        }
        double left = deadline - now();
        bool runaway = setup.outputTail == 0 && result.output.size() > outputLimit;
        // Time can also run out after the program has ended, when something it started still holds
        // a pipe open. When a tail is kept, long output is trimmed instead and never counts as
        // runaway.
        if (left <= 0 || runaway) {
            result.timedOut = true; // for a runaway too: it did not end by itself
            result.outputLimited = runaway;
            kill(-child, SIGKILL);
            // Covers the moment before the child has run setpgid, when its group does not exist
            // yet.
            kill(child, SIGKILL);
            break;
        }
        if (inWriter >= 0) {
            // Fills the pipe until it takes no more; the rest goes out in later rounds, as the
            // program reads.
            while (inWritten < input.size()) {
                ssize_t put = write(inWriter, input.data() + inWritten, input.size() - inWritten);
                if (put <= 0) {
                    break;
                }
                inWritten += static_cast<size_t>(put);
            }
            bool waiting = !ended && inWritten == input.size() && queuedIn(inFd) == 0 &&
                           selfcheck::blockedReadingInput(child);
            if (!waiting) {
                waitingSince = -1;
            } else if (waitingSince < 0) {
                waitingSince = now();
            } else if (now() - waitingSince > 0.05) {
                result.waitingForInput = true;
                result.timedOut = true;
                kill(-child, SIGKILL);
                kill(child, SIGKILL);
                break;
            }
        }
        pollfd watched[2];
        nfds_t count = 0;
        if (outFd >= 0) {
            watched[count++] = {outFd, POLLIN, 0};
        }
        if (errFd >= 0) {
            watched[count++] = {errFd, POLLIN, 0};
        }
        // With both pipes closed there is nothing to wait on but the end of
        // the program, which is looked for every few milliseconds.
        int wait = count == 0 || ended || inWriter >= 0
                       ? std::min(static_cast<int>(left * 1000) + 1, inWriter >= 0 ? 2 : 5)
                       : static_cast<int>(left * 1000) + 1;
        // The added millisecond keeps a remainder below 1 ms from becoming a wait of 0, which
        // would spin. The cap of 2 or 5 ms applies where no pipe event would announce the change
        // being looked for.
        int ready = poll(count > 0 ? watched : nullptr, count, wait);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        for (nfds_t i = 0; i < count && ready > 0; i++) {
            if (watched[i].revents == 0) {
                continue;
            }
            int fd = watched[i].fd;
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                std::string &text = fd == outFd ? result.output : result.errors;
                text.append(buffer, static_cast<size_t>(got));
                // Cutting only at twice the tail saves moving bytes after every read. With a tail
                // of 1000, the text grows past 2000 and drops to its last 1000; the trim after the
                // loop does the rest.
                if (fd == outFd && setup.outputTail > 0 && text.size() > 2 * setup.outputTail) {
                    text.erase(0, text.size() - setup.outputTail);
                }
            } else if (got == 0 || errno != EINTR) {
                // End of file or a real error finishes this pipe; -1 takes it out of the poll set
                // and out of the loop condition.
                close(fd);
                (fd == outFd ? outFd : errFd) = -1;
            }
        }
    }
    for (int fd : {outFd, errFd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    if (!ended) {
        wait4(child, &waitStatus, 0, &usage); // killed above, or ending now
    }
    result.seconds = now() - start;
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    kill(-child, SIGKILL); // anything it started and left running
    // The last read may have gone past the limit by up to one buffer.
    if (result.output.size() > outputLimit) {
        result.output.resize(outputLimit);
    }
    if (setup.outputTail > 0 && result.output.size() > setup.outputTail) {
        result.output.erase(0, result.output.size() - setup.outputTail);
    }
    if (inWriter >= 0) {
        result.waitingKnown = true;
        // What was written less what still lies in the pipe: with 10 bytes written and 4 queued,
        // the program took 6.
        result.inputRead = static_cast<long long>(inWritten) - queuedIn(inFd);
        close(inWriter);
    } else {
        // The program's stream 0 shares this descriptor's offset, so the offset shows how far it
        // read. Bytes that its own buffering fetched ahead count as read.
        off_t offset = lseek(inFd, 0, SEEK_CUR);
        result.inputRead = offset > 0 ? static_cast<long long>(offset) : 0;
    }
    close(inFd);
    if (WIFEXITED(waitStatus)) {
        result.status = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        result.signal = WTERMSIG(waitStatus);
        // The shell's convention: signal 11 gives 139, and a run killed here with SIGKILL gives
        // 137.
        result.status = 128 + result.signal;
    }
    if (own) {
        if (setup.listFiles) {
            result.files = listFiles(dir, setup.listLimits);
        }
        // FTW_DEPTH visits the contents before their directory, as removeEntry needs. FTW_PHYS
        // does not follow links, so what they point to outside the directory stays.
        nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    return result;
}

} // namespace runner
