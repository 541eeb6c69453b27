/*
 * Starts a helper process and turns its two output pipes into a result the caller can act on. A
 * Helper from startHelper() supplies the pid and the two descriptors for collectReports(), which
 * polls both pipes against one monotonic deadline and then either reaps the child or leaves that
 * to the caller. placeDescriptors() runs between fork and exec and settles which descriptors the
 * new program sees. The rest are text and I/O helpers that keep no state between calls.
 */
#include "checker/report_pipe_linux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace sandbox::detail {

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string findInPath(const std::string &name)
{
    const char *path = getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::stringstream in(dirs);
    std::string dir;
    while (std::getline(in, dir, ':')) {
        // An empty entry between two colons, as in "/usr/bin::/bin", means the current directory.
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

// The pointers hold only while `args` lives and its strings stay unchanged. startHelper() calls
// this before fork, so the child has no memory to allocate for it.
std::vector<char *> cArgs(std::vector<std::string> &args)
{
    std::vector<char *> pointers;
    pointers.reserve(args.size() + 1);
    for (std::string &arg : args) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool inside(const std::string &path, const std::string &folder)
{
    // The added slash keeps siblings out: "/a/bc" starts with "/a/b" but not with "/a/b/". The
    // comparison is of text alone; links and ".." are not resolved.
    return startsWith(path, folder + "/");
}

std::string visible(const std::string &text)
{
    std::string shown;
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == ' ')) {
        end--;
    }
    for (size_t i = 0; i < end && shown.size() < kLineCap; i++) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence. Continuation bytes, C0, C1 and F5
        // upwards cannot start one, so they get length 1 and end up escaped.
        size_t length = byte >= 0xF0 && byte < 0xF5   ? 4
                        : byte >= 0xE0 && byte < 0xF0 ? 3
                        : byte >= 0xC2 && byte < 0xE0 ? 2
                                                      : 1;
        bool whole = byte >= 0x80 && length > 1 && i + length <= end;
        for (size_t k = 1; whole && k < length; k++) {
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        // C2 80 to C2 9F is valid UTF-8 but encodes control characters. For C2 9B, C2 is escaped
        // here and 9B, being no lead byte, on the next turn: \xc2\x9b.
        bool c1 = byte == 0xC2 && whole && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (whole && !c1) {
            shown.append(text, i, length);
            i += length - 1;
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += static_cast<char>(byte);
        } else if (byte == '\n') {
            shown += " / ";
        } else {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    return shown;
}

void placeDescriptors(const std::vector<int> &sources, int first, bool closeTheRest)
{
    // Each source goes above every target first, so that placing one
    // never overwrites another still to be placed.
    int high[16];
    size_t count = std::min(sources.size(), sizeof high / sizeof high[0]);
    for (size_t i = 0; i < count; i++) {
        // F_DUPFD takes the lowest free descriptor from 64 up, so the targets must end below 64.
        // With sources {5, 4} and first 4, copying 5 straight to 4 would lose the second source.
        high[i] = fcntl(sources[i], F_DUPFD, 64);
    }
    for (size_t i = 0; i < count; i++) {
        // dup2 leaves close-on-exec off on the new descriptor, so the placed ones survive exec
        // although the pipes were opened with O_CLOEXEC.
        dup2(high[i], first + static_cast<int>(i));
    }
    close_range(static_cast<unsigned>(first) + static_cast<unsigned>(count), ~0U,
                closeTheRest ? 0 : CLOSE_RANGE_CLOEXEC);
}

Helper startHelper(std::vector<std::string> args, const std::vector<int> &passed)
{
    Helper helper;
    int errorPipe[2], reportPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        return helper;
    }
    if (pipe2(reportPipe, O_CLOEXEC) != 0) {
        close(errorPipe[0]);
        close(errorPipe[1]);
        return helper;
    }
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    std::vector<int> sources = {null, null, errorPipe[1], reportPipe[1]};
    sources.insert(sources.end(), passed.begin(), passed.end());
    std::vector<char *> argv = cArgs(args);
    pid_t pid = fork();
    if (pid == 0) {
        placeDescriptors(sources, 0, false);
        // A blocked signal mask and ignored signals pass through exec, so both are reset for the
        // helper to start with the defaults.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig = 1; sig < NSIG; sig++) {
            signal(sig, SIG_DFL);
        }
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent. A failed exec
        // thus shows up as status 127.
        _exit(127);
    }
    // The parent must drop its writing ends: while it held one, the pipe would never report its
    // end and collectReports() would wait until the deadline.
    close(null);
    close(errorPipe[1]);
    close(reportPipe[1]);
    if (pid < 0) {
        close(errorPipe[0]);
        close(reportPipe[0]);
        return helper;
    }
    helper.pid = pid;
    helper.errorFd = errorPipe[0];
    helper.reportFd = reportPipe[0];
    return helper;
}

Finished collectReports(pid_t pid, int errorFd, int reportFd, double seconds, size_t reportCap,
                        size_t enough, const std::function<void(const std::string &)> &onLine)
{
    Finished done;
    struct Stream {
        int fd;
        std::string *text;
        size_t cap;
    } streams[2] = {{errorFd, &done.errors, kLineCap}, {reportFd, &done.report, reportCap}};
    size_t handed = 0; // the report up to here went to onLine
    // Hands on only lines whose newline has come. With "a\nb" read, "a" goes out and `handed`
    // becomes 2; "b" waits for its newline.
    auto handOn = [&]() {
        for (size_t end; onLine && (end = done.report.find('\n', handed)) != std::string::npos;
             handed = end + 1) {
            onLine(done.report.substr(handed, end - handed));
        }
    };
    double deadline = now() + seconds;
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
        double left = deadline - now();
        if (left <= 0) {
            if (done.timedOut) {
                break; // killed, and still a pipe open: given up
            }
            kill(pid, SIGKILL);
            done.timedOut = true;
            // The first deadline kills the helper; this second one allows 2 seconds for the pipes
            // to close, since a descendant may still hold a writing end.
            deadline = now() + 2; // the sandbox goes with bwrap
            continue;
        }
        pollfd fds[2] = {{streams[0].fd, POLLIN, 0}, {streams[1].fd, POLLIN, 0}};
        // poll skips a negative descriptor, so a closed stream can stay in the array. Adding 1
        // rounds the wait up: 0.4 ms left would otherwise become a timeout of 0 and a busy loop.
        if (poll(fds, 2, static_cast<int>(left * 1000) + 1) <= 0) {
            continue;
        }
        for (int i = 0; i < 2; i++) {
            if (streams[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buffer[4096];
            ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                close(streams[i].fd);
                streams[i].fd = -1;
            } else if (got > 0) {
                // Bytes past the cap are read and dropped, so that the helper does not block on a
                // full pipe. With a cap of 4096 and 4000 held, 96 of 500 new bytes are kept.
                size_t room = streams[i].cap - std::min(streams[i].cap, streams[i].text->size());
                streams[i].text->append(buffer, std::min(room, static_cast<size_t>(got)));
            }
        }
        handOn();
        if (enough > 0 && static_cast<size_t>(
                              std::count(done.report.begin(), done.report.end(), '\n')) >= enough) {
            // The child is not reaped on this path: `status` stays -1 and the caller must wait for
            // the pid in `running`. Both reading ends are closed all the same.
            done.running = pid;
            break;
        }
    }
    for (Stream &stream : streams) {
        if (stream.fd >= 0) {
            close(stream.fd);
        }
    }
    if (done.running > 0) {
        return done;
    }
    if (done.timedOut) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A timed-out helper gets -1 even if it managed to exit by itself, as does one ended by a
    // signal.
    done.status = WIFEXITED(status) && !done.timedOut ? WEXITSTATUS(status) : -1;
    return done;
}

std::vector<std::string> reportLines(const std::string &report)
{
    std::vector<std::string> lines;
    size_t from = 0;
    // Text after the last newline is left out, so a report cut off in the middle of a line yields
    // no partial line.
    for (size_t end; (end = report.find('\n', from)) != std::string::npos; from = end + 1) {
        lines.push_back(report.substr(from, end - from));
    }
    return lines;
}

// Goes on after short writes and interruptions. On false, part of the text may already have been
// written.
bool writeAll(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

std::string readAll(int fd, size_t cap)
{
    std::string text;
    char buffer[65536];
    while (text.size() < cap) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read error ends the text as the end of the file does, keeping what came before it.
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

} // namespace sandbox::detail
