#include "checker/supervisor_linux.h"

#include "checker/batch_file_linux.h"
#include "checker/report_pipe_linux.h"
#include "checker/run_input_linux.h"
#include "checker/run_limits_linux.h"
#include "checker/run_processes_linux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace sandbox::detail {

namespace {

// Keeps up to `cap` bytes of a pipe in a file; true when more came.
// The kept bytes are searched for a text (std::bad_alloc on standard error).
struct Sink {
    int fd = -1;
    FILE *file = nullptr;
    long long kept = 0;
    bool over = false;
    const char *watchFor = nullptr;
    std::string tail{}; // the end of what was kept, for a text split between reads
    bool seen = false;
};

void drain(Sink *sink, long long cap)
{
    char buffer[65536];
    ssize_t got = read(sink->fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (got <= 0) {
        close(sink->fd);
        sink->fd = -1;
        return;
    }
    long long room = cap > 0 ? cap - sink->kept : got;
    long long keep = got < room ? got : (room > 0 ? room : 0);
    if (sink->file != nullptr && keep > 0) {
        fwrite(buffer, 1, static_cast<size_t>(keep), sink->file);
    }
    sink->kept += keep;
    if (sink->watchFor != nullptr && keep > 0 && !sink->seen) {
        std::string window = sink->tail + std::string(buffer, static_cast<size_t>(keep));
        size_t length = strlen(sink->watchFor);
        sink->seen = window.find(sink->watchFor) != std::string::npos;
        sink->tail = window.substr(window.size() - std::min(window.size(), length - 1));
    }
    if (keep < got) {
        sink->over = true;
    }
}

// The run's standard streams: the input file, or the case's input typed on
// a terminal (with the output on another one), and pipes for the rest.
// Made by the program's parent (the supervisor, inside the run's sandbox,
// whose /dev has terminals of its own), which watches the program's reads.
struct Streams {
    int input = -1;      // the descriptor the run gets as 0
    int output = -1;     // as 1, when a terminal
    int outputRead = -1; // the checker's end of it
    std::unique_ptr<InputFeed> feed{};
};

// `input`: the run's input file, opened for it (taken over here).
bool openStreams(const Run &run, int input, Outcome *outcome, Streams *streams)
{
    struct stat inputInfo {};
    fstat(input, &inputInfo);
    outcome->hasInput = !run.stdinFile.empty();
    outcome->inputSize = inputInfo.st_size;
    if (!run.typedInput || run.stdinFile.empty()) {
        streams->input = input;
        return true;
    }
    std::string bytes = readAll(input, static_cast<size_t>(std::max<off_t>(inputInfo.st_size, 0)));
    close(input);
    outcome->inputSize = static_cast<long long>(bytes.size());
    int master = -1, slave = -1;
    int outMaster = -1, outSlave = -1;
    if (openRawTerminal(&master, &slave) && openRawTerminal(&outMaster, &outSlave)) {
        streams->input = slave;
        streams->output = outSlave;
        streams->outputRead = outMaster;
        // The feed keeps the program's side of the input open too, to see
        // what it has not taken yet.
        streams->feed = std::make_unique<InputFeed>(bytes, run.inputEnds, master, dup(slave));
        return true;
    }
    // No terminal here: the same feed through a pipe (prompts are then
    // placed only as well as the program flushes them).
    for (int fd : {master, slave, outMaster, outSlave}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        outcome->error = "no pipes";
        return false;
    }
    fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
    streams->input = pipeFds[0];
    streams->feed = std::make_unique<InputFeed>(bytes, run.inputEnds, pipeFds[1], dup(pipeFds[0]));
    return true;
}

} // namespace

Outcome runOne(const Run &given, int inputFile, int output, int errors, bool ownNamespace,
               int signals, const std::vector<int> &join,
               const std::function<void(Limits *)> &beforeStart)
{
    Run run = given;
    Outcome outcome;
    bool asRoot = geteuid() == 0;
    Sink out, err;
    out.file = fdopen(output, "wb");
    err.file = fdopen(errors, "wb");
    err.watchFor = "std::bad_alloc";
    Streams streams;
    if (out.file == nullptr || err.file == nullptr ||
        !openStreams(run, inputFile, &outcome, &streams)) {
        outcome.error = outcome.error.empty() ? "no pipes" : outcome.error;
        for (FILE *file : {out.file, err.file}) {
            if (file != nullptr) {
                fclose(file);
            }
        }
        return outcome;
    }
    int input = streams.input;
    InputFeed *feed = streams.feed.get();
    int outPipe[2] = {-1, -1}, errPipe[2], reportPipe[2];
    if ((streams.output < 0 && pipe2(outPipe, O_CLOEXEC) != 0) || pipe2(errPipe, O_CLOEXEC) != 0 ||
        pipe2(reportPipe, O_CLOEXEC) != 0) {
        close(input);
        outcome.error = "no pipes";
        return outcome;
    }
    if (streams.output >= 0) {
        outPipe[0] = streams.outputRead;
        outPipe[1] = streams.output;
    }
    out.fd = outPipe[0];
    err.fd = errPipe[0];
    // As root the program's user namespace is mapped from here.
    int ask[2] = {-1, -1}, answer[2] = {-1, -1};
    if (asRoot && runUserMappable() &&
        (pipe2(ask, O_CLOEXEC) != 0 || pipe2(answer, O_CLOEXEC) != 0)) {
        for (int fd : {ask[0], ask[1], answer[0], answer[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        ask[0] = ask[1] = answer[0] = answer[1] = -1;
    }
    if (beforeStart) {
        beforeStart(&run.limits);
    }
    double start = now();
    pid_t child = fork();
    if (child == 0) {
        startChild(run, input, outPipe[1], errPipe[1], reportPipe[1], asRoot, join,
                   {ask[1], answer[0]});
    }
    close(outPipe[1]);
    close(errPipe[1]);
    close(reportPipe[1]);
    for (int fd : {ask[1], answer[0]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    if (ask[0] >= 0) {
        char asked = 0;
        bool mapped =
            child > 0 && read(ask[0], &asked, 1) == 1 && asked == 'u' && mapRunUser(child);
        ssize_t told = write(answer[1], mapped ? "y" : "n", 1);
        (void)told;
        close(ask[0]);
        close(answer[1]);
    }
    if (feed != nullptr) {
        // Only the program holds its side of the terminal now (the feed
        // keeps a copy of its own).
        close(input);
        input = -1;
    }
    fcntl(out.fd, F_SETFL, O_NONBLOCK);
    fcntl(err.fd, F_SETFL, O_NONBLOCK);

    // The processor time it may use, watched to the millisecond (the
    // executor has shortened it already once the batch's runs kept running
    // out of it).
    int cpuMilliseconds = run.limits.cpuMilliseconds;
    // A run that waits for input beyond the case's is stopped after this.
    const double grace = 0.1;

    bool exited = false, traced = false;
    int status = 0;
    rusage usage{};
    double deadline = start + run.limits.wallMilliseconds / 1000.0;
    while (child > 0 && !exited) {
        pollfd fds[3] = {{signals, POLLIN, 0}, {out.fd, POLLIN, 0}, {err.fd, POLLIN, 0}};
        double left = deadline - now();
        if (left <= 0) {
            outcome.timedOut = true;
            break;
        }
        // The feed and the processor time are looked at every few
        // milliseconds, the feed every half millisecond while it gives
        // lines (a line costs the program about that much in waiting).
        double wait = left;
        if (feed != nullptr) {
            wait = std::min(wait, feed->busy() ? 0.0005 : 0.005);
        }
        if (cpuMilliseconds > 0) {
            wait = std::min(wait, 0.02);
        }
        timespec pause = {
            static_cast<time_t>(wait),
            static_cast<long>((wait - static_cast<double>(static_cast<time_t>(wait))) * 1e9)};
        int ready = ppoll(fds, 3, &pause, nullptr);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (out.fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            drain(&out, run.limits.outputBytes);
        }
        if (err.fd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            drain(&err, run.limits.outputBytes);
        }
        if (out.over || err.over) {
            outcome.outputCapped = true;
            break;
        }
        if (cpuMilliseconds > 0) {
            double used = processorSeconds(child);
            if (used * 1000 > cpuMilliseconds) {
                outcome.cpuTimeUsedUp = true;
                break;
            }
        }
        if (feed != nullptr && (fds[0].revents & POLLIN) == 0) {
            InputFeed::State state = feed->check(child, now(), grace);
            if (state == InputFeed::State::wantsNext) {
                // It waits: what it wrote before is all there now, so the
                // next line's place is after all of it (a read of the
                // terminal's other side waits for what is being handed on).
                while (out.fd >= 0 && !out.over) {
                    errno = 0;
                    drain(&out, run.limits.outputBytes);
                    if (errno == EAGAIN) {
                        break;
                    }
                }
                feed->giveNext(child, out.kept);
            } else if (state == InputFeed::State::waitedTooLong) {
                outcome.waitingForInput = true;
                outcome.timedOut = true;
                break;
            }
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        signalfd_siginfo info;
        while (read(signals, &info, sizeof info) > 0) {
        }
        int got;
        while (!exited && (got = wait4(child, &status, WNOHANG | __WALL, &usage)) > 0) {
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                exited = true;
            } else if (WIFSTOPPED(status)) {
                int sig = WSTOPSIG(status);
                int event = status >> 16;
                int inject = 0;
                if (event == PTRACE_EVENT_EXIT) {
                    outcome.peakMemory = peakMemoryOf(child);
                } else if (sig == SIGTRAP && !traced) {
                    // Stopped after exec: from here on only its exit is watched.
                    traced = true;
                    ptrace(PTRACE_SETOPTIONS, child, nullptr,
                           PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
                } else {
                    siginfo_t detail;
                    // A group stop has no siginfo and is simply resumed.
                    if (ptrace(PTRACE_GETSIGINFO, child, nullptr, &detail) == 0) {
                        inject = sig;
                    }
                }
                ptrace(PTRACE_CONT, child, nullptr, inject);
            }
        }
    }
    outcome.seconds = now() - start;
    if (feed != nullptr && child > 0 && !exited) {
        // Stopped at a limit: was it waiting for input just then?
        outcome.waitingForInput =
            outcome.waitingForInput ||
            (!outcome.cpuTimeUsedUp && !outcome.outputCapped && feed->waitingNow(child));
    }
    outcome.waitingKnown = feed != nullptr;
    if (exited) {
        // The run itself is gone (reaped); what it left is now this
        // process's children, zombies included. Most runs leave nothing,
        // which spares reading all of /proc.
        siginfo_t left{};
        bool nothingLeft =
            waitid(P_ALL, 0, &left, WEXITED | WNOHANG | WNOWAIT | __WALL) != 0 && errno == ECHILD;
        outcome.processesAtEnd = 1 + (nothingLeft ? 0 : static_cast<int>(descendants().size()));
    } else {
        outcome.processesAtEnd = static_cast<int>(descendants().size());
    }
    if (child > 0 && !exited) {
        kill(child, SIGKILL);
        while (wait4(child, &status, __WALL, &usage) == child && WIFSTOPPED(status)) {
            ptrace(PTRACE_CONT, child, nullptr, 0);
        }
    }
    outcome.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    killEverything(ownNamespace);
    int startError = 0;
    if (read(reportPipe[0], &startError, sizeof startError) == sizeof startError) {
        outcome.error = std::string("cannot start: ") + strerror(startError);
    } else if (child > 0) {
        outcome.started = true;
    }
    close(reportPipe[0]);
    // Every writer is gone now: keep what is left in the pipes.
    while (out.fd >= 0 && !out.over) {
        drain(&out, run.limits.outputBytes);
        if (errno == EAGAIN) {
            break;
        }
    }
    while (err.fd >= 0 && !err.over) {
        drain(&err, run.limits.outputBytes);
        if (errno == EAGAIN) {
            break;
        }
    }
    if (!outcome.timedOut && (out.over || err.over)) {
        outcome.outputCapped = true;
    }
    for (Sink *sink : {&out, &err}) {
        if (sink->fd >= 0) {
            close(sink->fd);
        }
        if (sink->file != nullptr) {
            fclose(sink->file);
        }
    }
    if (feed != nullptr) {
        outcome.inputOffset = feed->consumed();
        outcome.inputPlaces = feed->places();
    } else {
        outcome.inputOffset = lseek(input, 0, SEEK_CUR);
        close(input);
    }
    if (outcome.started) {
        // Stopped by this process (time, output): no status of its own.
        bool stopped = outcome.timedOut || outcome.outputCapped || outcome.cpuTimeUsedUp;
        if (WIFEXITED(status) && !stopped) {
            outcome.exitStatus = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status) && !stopped) {
            outcome.signal = WTERMSIG(status);
        }
        outcome.fileSizeSignal = outcome.signal == SIGXFSZ;
        outcome.cpuTimeUsedUp = outcome.cpuTimeUsedUp || outcome.signal == SIGXCPU;
        outcome.fileAtSizeLimit =
            run.limits.fileSize > 0 && anyFileAtLeast(run.dir, run.limits.fileSize);
        outcome.allocationFailed = err.seen;
    }
    return outcome;
}

int childSignals()
{
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, nullptr);
    return signalfd(-1, &childSignal, SFD_NONBLOCK | SFD_CLOEXEC);
}

} // namespace sandbox::detail
