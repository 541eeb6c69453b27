// The Linux side of the confinement: bubblewrap for the sandbox, setrlimit
// for the limits, and the executor that runs a batch inside the sandbox.
//
// Three levels, each trusting only the one above it:
// - the checker writes the batch into its work folder and starts the
//   executor (this program with kExecutorFlag) inside one bubblewrap
//   sandbox that can change the work folder only;
// - the executor starts each run in a sandbox of its own, nested inside,
//   that holds nothing of the work folder but the run's own folder and the
//   files the run may read, with its own PID namespace and /tmp;
// - that sandbox's first process is the supervisor (this program with
//   kRunFlag), PID 1 there and not dumpable, so that the program it starts
//   can neither signal, trace nor read it: it applies the limits, joins
//   the program to the run's cgroup (through procs files the executor
//   opened, never a cgroup folder of the run's), types the run's input on
//   terminals of that sandbox's own /dev as the program waits for it,
//   watches the program and sends what it saw back through a pipe.
// The outcomes travel through pipes only, and each level says that it
// started before anything of a student's runs: a sandbox that never said
// so failed to set up, whatever the runs could do.
#include "checker/sandbox.h"

#include "checker/run_input_linux.h"
#include "checker/run_limits_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace sandbox {

namespace {

const char *const kExecutorFlag = "--sandbox-executor";
const char *const kRunFlag = "--sandbox-run";

// The supervisor's descriptors, as the executor places them.
const int kReportFd = 3;  // lines back to the starter: "ready", then the outcome
const int kRunTextFd = 4; // the run, in the batch file's form
const int kInputFd = 5;
const int kOutputFd = 6;
const int kErrorsFd = 7;
const int kJoinFd = 8; // and on: the procs files of the run's cgroup, when it has one

// What a report line, and bubblewrap's own message, may hold at most.
const size_t kLineCap = 4096;

// The unprivileged user a checker running as root gives the runs: the
// process limit does not bind root.
const uid_t kRunUser = 65534;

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
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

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

std::string bwrapPath()
{
    return findInPath("bwrap");
}

bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool inside(const std::string &path, const std::string &folder)
{
    return startsWith(path, folder + "/");
}

// A message of bubblewrap's for the student's screen and the reports: one
// line, at most kLineCap bytes, with control characters, invalid UTF-8 and
// the C1 controls written as \xNN.
std::string visible(const std::string &text)
{
    std::string shown;
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == ' ')) {
        end--;
    }
    for (size_t i = 0; i < end && shown.size() < kLineCap; i++) {
        auto byte = static_cast<unsigned char>(text[i]);
        size_t length = byte >= 0xF0 && byte < 0xF5   ? 4
                        : byte >= 0xE0 && byte < 0xF0 ? 3
                        : byte >= 0xC2 && byte < 0xE0 ? 2
                                                      : 1;
        bool whole = byte >= 0x80 && length > 1 && i + length <= end;
        for (size_t k = 1; whole && k < length; k++) {
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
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

// --- starting bubblewrap or the executor --------------------------------

// What a started helper said and how it ended.
struct Finished {
    int status = -1;       // its exit status; -1 when it was killed or did not start
    bool timedOut = false; // killed at the end of its time
    pid_t running = -1;    // still ending, to be reaped later (see `enough`)
    std::string report{};  // what it wrote on its report pipe, capped
    std::string errors{};  // its standard error, capped
};

// Runs `args` (argv[0] a path) with /dev/null as standard input and output,
// its standard error and a report pipe (descriptor 3) read back, and the
// descriptors `passed` as 4, 5, ...; nothing else of this process reaches
// it. It is killed when it takes more than `seconds`. With `enough`, it is
// left to end by itself once its report holds that many lines. `onLine`
// gets each whole line of the report as soon as it is in.
Finished runReporting(std::vector<std::string> args, const std::vector<int> &passed, double seconds,
                      size_t reportCap, size_t enough = 0,
                      const std::function<void(const std::string &)> &onLine = {})
{
    Finished done;
    int errorPipe[2], reportPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        return done;
    }
    if (pipe2(reportPipe, O_CLOEXEC) != 0) {
        close(errorPipe[0]);
        close(errorPipe[1]);
        return done;
    }
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    std::vector<int> sources = {null, null, errorPipe[1], reportPipe[1]};
    sources.insert(sources.end(), passed.begin(), passed.end());
    std::vector<char *> argv = cArgs(args);
    pid_t pid = fork();
    if (pid == 0) {
        // Each source goes above every target first, so that placing one
        // never overwrites another still to be placed.
        int high[16];
        size_t count = std::min(sources.size(), sizeof high / sizeof high[0]);
        for (size_t i = 0; i < count; i++) {
            high[i] = fcntl(sources[i], F_DUPFD, 64);
        }
        for (size_t i = 0; i < count; i++) {
            dup2(high[i], static_cast<int>(i));
        }
        close_range(static_cast<unsigned>(count), ~0U, CLOSE_RANGE_CLOEXEC);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig = 1; sig < NSIG; sig++) {
            signal(sig, SIG_DFL);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(null);
    close(errorPipe[1]);
    close(reportPipe[1]);
    if (pid < 0) {
        close(errorPipe[0]);
        close(reportPipe[0]);
        return done;
    }
    struct Stream {
        int fd;
        std::string *text;
        size_t cap;
    } streams[2] = {{errorPipe[0], &done.errors, kLineCap},
                    {reportPipe[0], &done.report, reportCap}};
    size_t handed = 0; // the report up to here went to onLine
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
            deadline = now() + 2; // the sandbox goes with bwrap
            continue;
        }
        pollfd fds[2] = {{streams[0].fd, POLLIN, 0}, {streams[1].fd, POLLIN, 0}};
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
                size_t room = streams[i].cap - std::min(streams[i].cap, streams[i].text->size());
                streams[i].text->append(buffer, std::min(room, static_cast<size_t>(got)));
            }
        }
        handOn();
        if (enough > 0 && static_cast<size_t>(
                              std::count(done.report.begin(), done.report.end(), '\n')) >= enough) {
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
    done.status = WIFEXITED(status) && !done.timedOut ? WEXITSTATUS(status) : -1;
    return done;
}

// The complete lines of a report.
std::vector<std::string> reportLines(const std::string &report)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = report.find('\n', from)) != std::string::npos; from = end + 1) {
        lines.push_back(report.substr(from, end - from));
    }
    return lines;
}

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
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// --- the batch file and the outcome lines --------------------------------

// Values are written to the end of the line, so no value may hold a newline.
bool oneLine(const std::string &text)
{
    return text.find('\n') == std::string::npos;
}

// One run in the batch file's form; false when a value holds a newline.
bool appendRun(const Run &run, std::string *text)
{
    std::ostringstream out;
    out << "run\n";
    std::vector<std::string> values = {run.dir, run.stdinFile, run.stdoutFile, run.stderrFile};
    values.insert(values.end(), run.argv.begin(), run.argv.end());
    values.insert(values.end(), run.env.begin(), run.env.end());
    values.insert(values.end(), run.readable.begin(), run.readable.end());
    values.insert(values.end(), run.writable.begin(), run.writable.end());
    for (const std::string &value : values) {
        if (!oneLine(value)) {
            return false;
        }
    }
    for (const std::string &arg : run.argv) {
        out << "arg " << arg << "\n";
    }
    for (const std::string &entry : run.env) {
        out << "env " << entry << "\n";
    }
    for (const std::string &path : run.readable) {
        out << "readable " << path << "\n";
    }
    for (const std::string &path : run.writable) {
        out << "writable " << path << "\n";
    }
    out << "dir " << run.dir << "\n";
    out << "stdin " << run.stdinFile << "\n";
    out << "stdout " << run.stdoutFile << "\n";
    out << "stderr " << run.stderrFile << "\n";
    const Limits &l = run.limits;
    out << "limits " << l.wallMilliseconds << " " << l.cpuSeconds << " " << l.addressSpace << " "
        << l.fileSize << " " << l.openFiles << " " << l.processes << " " << l.outputBytes << "\n";
    out << "stop " << (run.stopOnFailure ? 1 : 0) << "\n";
    out << "watch " << (run.watchMemory ? 1 : 0) << "\n";
    out << "typed " << (run.typedInput ? 1 : 0) << " " << (run.inputEnds ? 1 : 0) << "\n";
    out << "cpu " << l.cpuMilliseconds << " " << run.shortCpuMilliseconds << "\n";
    *text += out.str();
    return true;
}

// The batch as the executor reads it: whether it runs confined, the work
// folder and what every run may read, then the runs.
struct BatchFile {
    bool confined = false;
    std::string workDir{};
    std::vector<std::string> readable{};
    std::vector<Run> runs{};
    int joinFiles = 0; // a run's description: the procs files passed from kJoinFd on
};

bool batchText(const Batch &batch, bool confined, std::string *text)
{
    std::vector<std::string> top = batch.readable;
    top.push_back(batch.workDir);
    for (const std::string &value : top) {
        if (!oneLine(value)) {
            return false;
        }
    }
    *text = std::string("confined ") + (confined ? "1" : "0") + "\nwork " + batch.workDir + "\n";
    for (const std::string &path : batch.readable) {
        *text += "readable " + path + "\n";
    }
    for (const Run &run : batch.runs) {
        if (!appendRun(run, text)) {
            return false;
        }
    }
    return true;
}

bool parseBatch(const std::string &text, BatchFile *batch)
{
    std::istringstream in(text);
    std::string line;
    std::vector<Run> &runs = batch->runs;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "run") {
            runs.emplace_back();
        } else if (runs.empty()) {
            if (key == "confined") {
                batch->confined = value == "1";
            } else if (key == "work") {
                batch->workDir = value;
            } else if (key == "readable") {
                batch->readable.push_back(value);
            } else if (key == "join") {
                batch->joinFiles = std::clamp(atoi(value.c_str()), 0, 2);
            } else {
                return false;
            }
        } else if (key == "arg") {
            runs.back().argv.push_back(value);
        } else if (key == "env") {
            runs.back().env.push_back(value);
        } else if (key == "readable") {
            runs.back().readable.push_back(value);
        } else if (key == "writable") {
            runs.back().writable.push_back(value);
        } else if (key == "dir") {
            runs.back().dir = value;
        } else if (key == "stdin") {
            runs.back().stdinFile = value;
        } else if (key == "stdout") {
            runs.back().stdoutFile = value;
        } else if (key == "stderr") {
            runs.back().stderrFile = value;
        } else if (key == "limits") {
            Limits &l = runs.back().limits;
            std::istringstream fields(value);
            fields >> l.wallMilliseconds >> l.cpuSeconds >> l.addressSpace >> l.fileSize >>
                l.openFiles >> l.processes >> l.outputBytes;
        } else if (key == "stop") {
            runs.back().stopOnFailure = value == "1";
        } else if (key == "watch") {
            runs.back().watchMemory = value == "1";
        } else if (key == "typed") {
            std::istringstream fields(value);
            int typed = 0, ends = 1;
            fields >> typed >> ends;
            runs.back().typedInput = typed == 1;
            runs.back().inputEnds = ends == 1;
        } else if (key == "cpu") {
            std::istringstream fields(value);
            fields >> runs.back().limits.cpuMilliseconds >> runs.back().shortCpuMilliseconds;
        }
    }
    for (const Run &run : runs) {
        if (run.argv.empty() || run.dir.empty()) {
            return false;
        }
    }
    return true;
}

std::string outcomeLine(const Outcome &o)
{
    std::ostringstream out;
    std::string error = o.error;
    std::replace(error.begin(), error.end(), '\n', ' ');
    out << "outcome " << o.started << " " << o.exitStatus << " " << o.signal << " " << o.timedOut
        << " " << o.cpuTimeUsedUp << " " << o.outputCapped << " " << o.fileSizeSignal << " "
        << o.fileAtSizeLimit << " " << o.peakMemory << " " << o.allocationFailed << " "
        << o.processesAtEnd << " " << o.hasInput << " " << o.inputOffset << " " << o.inputSize
        << " " << o.seconds << " " << o.waitingForInput << " " << o.waitingKnown << " "
        << o.cpuSeconds << " " << o.cutShort << " " << o.memoryCounted << " "
        << o.inputPlaces.size();
    for (long long place : o.inputPlaces) {
        out << " " << place;
    }
    out << " " << error << "\n";
    return out.str();
}

// The room a run's outcome line takes at most: the line itself, and the
// place of each line typed (no more lines than the input has bytes, plus one).
size_t outcomeRoom(const Run &run)
{
    size_t room = 2 * kLineCap;
    struct stat info {};
    if (run.typedInput && !run.stdinFile.empty() && stat(run.stdinFile.c_str(), &info) == 0) {
        room += 24 * (static_cast<size_t>(info.st_size) + 1);
    }
    return room;
}

bool readOutcome(const std::string &line, Outcome *o)
{
    if (!startsWith(line, "outcome ")) {
        return false;
    }
    std::istringstream in(line.substr(8));
    in >> o->started >> o->exitStatus >> o->signal >> o->timedOut >> o->cpuTimeUsedUp >>
        o->outputCapped >> o->fileSizeSignal >> o->fileAtSizeLimit >> o->peakMemory >>
        o->allocationFailed >> o->processesAtEnd >> o->hasInput >> o->inputOffset >> o->inputSize >>
        o->seconds >> o->waitingForInput >> o->waitingKnown >> o->cpuSeconds >> o->cutShort >>
        o->memoryCounted;
    size_t places = 0;
    in >> places;
    for (size_t i = 0; i < places && in; i++) {
        long long place = 0;
        in >> place;
        o->inputPlaces.push_back(place);
    }
    if (!in) {
        return false;
    }
    std::getline(in >> std::ws, o->error);
    return true;
}

// --- one run: the limits, the program and what it left -------------------

// The processes below this one, zombies included: the executor is their
// subreaper (the supervisor their init), so every process a run starts
// stays in this tree.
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
// Reaps every child that has ended; true when none is left. A traced run
// killed by SIGKILL still stops at its exit and must be let go on.
bool reapAll()
{
    int status = 0;
    pid_t pid;
    while ((pid = waitpid(-1, &status, WNOHANG | __WALL)) > 0) {
        if (WIFSTOPPED(status)) {
            ptrace(PTRACE_CONT, pid, nullptr, 0);
        }
    }
    return pid < 0 && errno == ECHILD;
}

// Kills everything a run left and reaps it. In the run's own PID namespace,
// whose init this process is, kill(-1) reaches every process but this
// one; without the namespace only the tree below is killed.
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
        if (atoi(entry->d_name) > 0 && stat(path.c_str(), &info) == 0 && info.st_uid == user) {
            count++;
        }
    }
    closedir(proc);
    return count;
}

bool anyFileAtLeast(const std::string &dir, long long size)
{
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(dir, error), end;
    for (; !error && walk != end; walk.increment(error)) {
        std::error_code statError;
        if (walk->is_regular_file(statError) &&
            static_cast<long long>(walk->file_size(statError)) >= size) {
            return true;
        }
    }
    return false;
}

// Gives a folder and what it holds to a user; links are changed, never
// followed.
void giveTree(const std::string &dir, uid_t user)
{
    if (chown(dir.c_str(), user, user) != 0) {
        return;
    }
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(dir, error), end;
    for (; !error && walk != end; walk.increment(error)) {
        if (lchown(walk->path().c_str(), user, user) != 0) {
            continue;
        }
    }
}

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

[[noreturn]] void startChild(const Run &run, int input, int output, int errors, int report,
                             bool asRoot, const std::vector<int> &join)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; sig++) {
        signal(sig, SIG_DFL);
    }
    setsid();
    // What the run makes is its own alone, as the rest of the work folder.
    umask(077);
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
        if (fail == 0 && write(file, "0", 1) != 1) {
            fail = errno;
        }
    }
    if (fail == 0 && asRoot) {
        gid_t group = kRunUser;
        if (setgroups(1, &group) != 0 || setresgid(kRunUser, kRunUser, kRunUser) != 0 ||
            setresuid(kRunUser, kRunUser, kRunUser) != 0) {
            fail = errno;
        }
    }
    // A user namespace of its own makes the process limit count this run's
    // processes only, not others of the same user.
    int others = 0;
    if (unshare(CLONE_NEWUSER) != 0) {
        others = processesOf(geteuid());
    }
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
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
    setenv("PATH", pathEnv.c_str(), 1);
    if (fail == 0 && !applyLimits(run.limits, others)) {
        fail = errno;
    }
    if (fail == 0) {
        if (run.watchMemory) {
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        }
        execvpe(argv[0], argv.data(), envp.data());
        fail = errno;
    }
    ssize_t ignored = write(report, &fail, sizeof fail);
    (void)ignored;
    _exit(127);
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

// Runs one program with the limits, its standard input, output and errors
// from the descriptors given (closed here), and kills whatever it left.
// `ownNamespace`: this process is PID 1 of a namespace of the run's own.
// `join`: the procs files of the run's cgroup (none: no group).
Outcome runOne(const Run &run, int inputFile, int output, int errors, bool ownNamespace,
               int signals, const std::vector<int> &join)
{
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
    double start = now();
    pid_t child = fork();
    if (child == 0) {
        startChild(run, input, outPipe[1], errPipe[1], reportPipe[1], asRoot, join);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    close(reportPipe[1]);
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

} // namespace

std::string noSandboxNotice(const std::string &why)
{
    return std::string(utf8(u8"警告：无法启用沙箱（")) + why + utf8(u8"），只用资源限制运行");
}

bool applyLimits(const Limits &limits, int otherProcesses)
{
    struct Setting {
        int resource;
        long long value;
        long long hard;
    };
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

namespace {

// The bwrap command line of a sandbox up to the command: the system's
// files read-only, `readable` read-only, `writable` and `dir` (its working
// folder) writable, a private /tmp, /proc and a minimal /dev, no network.
// `ownRun`: one run's sandbox, whose command (the supervisor) is its PID 1.
std::vector<std::string> sandboxArguments(const std::string &dir,
                                          const std::vector<std::string> &readable,
                                          const std::vector<std::string> &writable, bool ownRun,
                                          const std::vector<std::string> &tmpSize)
{
    std::vector<std::string> args = {bwrapPath(), "--die-with-parent", "--unshare-pid",
                                     "--unshare-ipc"};
    if (ownRun) {
        // Inside the batch's sandbox, whose network, host name, cgroup view
        // and session are the sandbox's already: a PID namespace for the
        // run, and its own System V IPC, which would outlive it otherwise.
        args.push_back("--as-pid-1");
    } else {
        args.insert(args.end(),
                    {"--new-session", "--unshare-net", "--unshare-uts", "--unshare-cgroup-try"});
    }
    // Root keeps the real user IDs so that the runs can be given an
    // unprivileged one; anyone else needs a user namespace for the mounts.
    if (geteuid() != 0) {
        args.push_back("--unshare-user");
    }
    args.insert(args.end(), {"--ro-bind", "/usr", "/usr"});
    for (const char *top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        char target[256];
        ssize_t length = readlink(top, target, sizeof target - 1);
        if (length > 0) {
            args.insert(args.end(),
                        {"--symlink", std::string(target, static_cast<size_t>(length)), top});
        } else if (access(top, F_OK) == 0) {
            args.insert(args.end(), {"--ro-bind", top, top});
        }
    }
    args.insert(args.end(), {"--perms", "0755", "--dir", "/etc"});
    for (const char *file :
         {"/etc/ld.so.cache", "/etc/alternatives", "/etc/fonts", "/etc/localtime"}) {
        args.insert(args.end(), {"--ro-bind-try", file, file});
    }
    args.insert(args.end(), {"--proc", "/proc", "--dev", "/dev", "--perms", "1777"});
    args.insert(args.end(), tmpSize.begin(), tmpSize.end());
    args.insert(args.end(), {"--tmpfs", "/tmp"});
    // bwrap would make the folders leading to a bound path private to root;
    // an unprivileged run must be able to pass through them, and no run may
    // write there (as the sandbox's owner it could). The private
    // /tmp starts empty, so a path under it (a project kept in /tmp) is
    // bound like any other.
    std::vector<std::string> mounted = {"/usr", "/proc", "/dev"};
    std::vector<std::string> made = {"/tmp"};
    auto under = [](const std::string &path, const std::vector<std::string> &tops) {
        for (const std::string &top : tops) {
            if (path == top || path.rfind(top + "/", 0) == 0) {
                return true;
            }
        }
        return false;
    };
    auto makeParents = [&](const std::string &path) {
        for (size_t slash = path.find('/', 1); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            std::string parent = path.substr(0, slash);
            if (!under(parent, mounted) &&
                std::find(made.begin(), made.end(), parent) == made.end()) {
                args.insert(args.end(), {"--perms", "0555", "--dir", parent});
                made.push_back(parent);
            }
        }
    };
    for (const std::string &path : readable) {
        if (under(path, mounted)) {
            continue; // already there, read-only
        }
        makeParents(path);
        // A file that is not there (a program that was not built) is
        // missing in the sandbox too: the run then cannot start.
        args.insert(args.end(), {"--ro-bind-try", path, path});
        mounted.push_back(path);
    }
    for (const std::string &path : writable) {
        makeParents(path);
        args.insert(args.end(), {"--bind", path, path});
    }
    makeParents(dir);
    args.insert(args.end(), {"--bind", dir, dir, "--chdir", dir});
    // Nothing but the folders bound writable and /tmp can be written: not
    // the root that bwrap made, which an unprivileged sandbox's user owns.
    args.insert(args.end(), {"--remount-ro", "/"});
    return args;
}

} // namespace

std::vector<std::string> bwrapArguments(const std::string &workDir,
                                        const std::vector<std::string> &readable)
{
    return sandboxArguments(workDir, readable, {}, false, runlimits::tmpSizeArguments());
}

namespace {

// --- one run's own sandbox, inside the batch's --------------------------

// The run's folder is its own while it runs: as root it is the run user's
// then and root's again afterwards, so that no later run can change it.
// The files it may read in the work folder (the program built by the
// batch) must be open to the run user, and without the sandbox's mounts
// so must the folders on the way to them, for passing through only.
void prepareRunFolder(const Run &run, const std::string &workDir, bool confined)
{
    chmod(run.dir.c_str(), 0700);
    if (geteuid() != 0) {
        return;
    }
    giveTree(run.dir, kRunUser);
    for (const std::string &path : run.readable) {
        struct stat info {};
        if (inside(path, workDir) && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            chmod(path.c_str(), 0755);
            for (size_t slash = path.rfind('/'); !confined && slash > workDir.size();
                 slash = path.rfind('/', slash - 1)) {
                chmod(path.substr(0, slash).c_str(), 0711);
            }
        }
    }
}

void releaseRunFolder(const Run &run)
{
    if (geteuid() == 0) {
        giveTree(run.dir, 0);
    }
}

// The run's standard input, output and errors, opened by the executor:
// the run gets the descriptors only, never the paths.
struct RunFiles {
    int input = -1, output = -1, errors = -1;
};

bool openRunFiles(const Run &run, RunFiles *files, std::string *error)
{
    auto opened = [](const std::string &path) {
        return open(path.empty() ? "/dev/null" : path.c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    };
    files->input =
        open(run.stdinFile.empty() ? "/dev/null" : run.stdinFile.c_str(), O_RDONLY | O_CLOEXEC);
    files->output = opened(run.stdoutFile);
    files->errors = opened(run.stderrFile);
    if (files->input < 0 || files->output < 0 || files->errors < 0) {
        *error = "cannot open " + (files->input < 0 ? run.stdinFile : run.stdoutFile);
        for (int fd : {files->input, files->output, files->errors}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        return false;
    }
    return true;
}

// The bwrap command line of one run's sandbox: its folder, the files it
// may read and the executor's own binary, which starts there as the
// supervisor.
std::vector<std::string> runArguments(const Run &run, const std::vector<std::string> &batchReadable,
                                      const std::string &executor,
                                      const std::vector<std::string> &tmpSize)
{
    std::vector<std::string> readable = batchReadable;
    readable.insert(readable.end(), run.readable.begin(), run.readable.end());
    readable.push_back(executor);
    std::vector<std::string> args =
        sandboxArguments(run.dir, readable, run.writable, true, tmpSize);
    args.insert(args.end(), {executor, kRunFlag});
    return args;
}

// Runs one run in a sandbox of its own. When that sandbox could not be
// made (its supervisor never said it started: no program of the run ran),
// *broken says bwrap's reason.
Outcome runInOwnSandbox(const Run &run, const BatchFile &batch, const std::string &executor,
                        const runlimits::RunLimits &limits, std::string *broken,
                        std::vector<pid_t> *ending)
{
    Outcome outcome;
    prepareRunFolder(run, batch.workDir, true);
    RunFiles files;
    if (!openRunFiles(run, &files, &outcome.error)) {
        releaseRunFolder(run);
        return outcome;
    }
    std::vector<int> join = limits.openJoinFiles();
    std::string runText = "join " + std::to_string(join.size()) + "\n";
    appendRun(run, &runText);
    int runTextFd = memfd_create("run", MFD_CLOEXEC);
    if (runTextFd < 0 || !writeAll(runTextFd, runText) || lseek(runTextFd, 0, SEEK_SET) != 0) {
        outcome.error = "cannot pass the run on";
    } else {
        // The supervisor keeps the run's time limit; this is only a safeguard.
        double seconds = run.limits.wallMilliseconds / 1000.0 + 10;
        // Once the outcome is there, the run's processes are gone: its
        // sandbox is left to be taken down while the next run starts.
        std::vector<int> passed = {runTextFd, files.input, files.output, files.errors};
        passed.insert(passed.end(), join.begin(), join.end());
        Finished done = runReporting(runArguments(run, batch.readable, executor, limits.tmpSize()),
                                     passed, seconds, outcomeRoom(run), 2);
        if (done.running > 0) {
            ending->push_back(done.running);
        }
        std::vector<std::string> lines = reportLines(done.report);
        if (lines.empty() || lines[0] != "ready") {
            *broken = visible(done.errors);
            if (broken->empty()) {
                *broken = "bwrap exit status " + std::to_string(done.status);
            }
        } else if (lines.size() < 2 || !readOutcome(lines[1], &outcome)) {
            outcome = Outcome{};
            outcome.error = done.timedOut ? "the run's sandbox was stopped"
                                          : "the run's sandbox ended without an outcome";
        }
    }
    for (int fd : {runTextFd, files.input, files.output, files.errors}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    for (int fd : join) {
        close(fd);
    }
    releaseRunFolder(run);
    return outcome;
}

// Runs one run here, with the limits alone.
Outcome runWithLimitsOnly(const Run &run, const BatchFile &batch,
                          const runlimits::RunLimits &limits, int signals)
{
    Outcome outcome;
    prepareRunFolder(run, batch.workDir, false);
    RunFiles files;
    if (openRunFiles(run, &files, &outcome.error)) {
        std::vector<int> join = limits.openJoinFiles();
        outcome = runOne(run, files.input, files.output, files.errors, false, signals, join);
        for (int fd : join) {
            close(fd);
        }
    }
    releaseRunFolder(run);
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

// The supervisor: PID 1 of the run's sandbox. Not dumpable, so that the
// program, though it may have the same user, can neither trace it nor
// read its memory or descriptors; and as PID 1 it gets no signal from
// inside the namespace that it has no handler for.
int supervisorMain()
{
    prctl(PR_SET_DUMPABLE, 0);
    if (getpid() != 1) {
        return 2; // kill(-1) would reach the machine's processes
    }
    fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
    BatchFile described;
    if (!parseBatch(readAll(kRunTextFd, 1 << 20), &described) || described.runs.size() != 1) {
        return 2;
    }
    close(kRunTextFd);
    std::vector<int> join;
    for (int i = 0; i < described.joinFiles; i++) {
        join.push_back(kJoinFd + i);
        fcntl(kJoinFd + i, F_SETFD, FD_CLOEXEC);
    }
    if (!writeAll(kReportFd, "ready\n")) {
        return 2;
    }
    int signals = childSignals();
    Outcome outcome =
        runOne(described.runs[0], kInputFd, kOutputFd, kErrorsFd, true, signals, join);
    // The sandbox's /tmp was the run's alone: full, it was the run's limit.
    outcome.fileAtSizeLimit = outcome.fileAtSizeLimit || runlimits::nearlyFull("/tmp");
    // Straight out: a leak checker's exit handler cannot trace a process
    // that is not dumpable.
    _exit(writeAll(kReportFd, outcomeLine(outcome)) ? 0 : 1);
}

// The executor: says that it started, then runs the batch and sends one
// outcome line for each run. A run's sandbox that cannot be made ends the
// batch with a "broken" line.
int executorLoop(const std::string &batchFile)
{
    fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
    if (!writeAll(kReportFd, "ready\n")) {
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    BatchFile batch;
    int fd = open(batchFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !parseBatch(readAll(fd, 64 << 20), &batch)) {
        return 2;
    }
    close(fd);
    std::error_code error;
    std::string executor = std::filesystem::read_symlink("/proc/self/exe", error).string();
    int signals = -1;
    if (!batch.confined) {
        // Every process a run starts stays below this one.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        signals = childSignals();
    }
    // The memory and disk limits (run_limits_linux.h), from what the
    // checker wrote beside the batch.
    runlimits::RunLimits limits(std::filesystem::path(batchFile).parent_path().string(),
                                batch.confined);
    bool skip = false;
    int timeouts = 0;
    std::vector<pid_t> ending; // the runs' sandboxes still being taken down
    for (size_t index = 0; index < batch.runs.size(); index++) {
        const Run &given = batch.runs[index];
        Outcome outcome;
        // Once two runs have run out of their time (processor or wall
        // clock, not waiting for input), the rest get the shorter limit
        // their cases allow; the wall-clock limit stays as the room for a
        // busy machine, shortened in proportion.
        Run run = given;
        bool cut = timeouts >= 2 && run.shortCpuMilliseconds > 0 &&
                   (run.limits.cpuMilliseconds == 0 ||
                    run.shortCpuMilliseconds < run.limits.cpuMilliseconds);
        if (cut) {
            if (run.limits.cpuMilliseconds > 0) {
                run.limits.wallMilliseconds =
                    static_cast<int>(static_cast<long long>(run.limits.wallMilliseconds) *
                                     run.shortCpuMilliseconds / run.limits.cpuMilliseconds);
            }
            run.limits.cpuMilliseconds = run.shortCpuMilliseconds;
        }
        if (!skip) {
            limits.beforeRun(run, index);
        }
        if (skip) {
            outcome.error = "skipped";
        } else if (batch.confined) {
            std::string broken;
            outcome = runInOwnSandbox(run, batch, executor, limits, &broken, &ending);
            std::erase_if(ending, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
            // cppcheck-suppress knownConditionTrueFalse ; set by runInOwnSandbox
            if (!broken.empty()) {
                writeAll(kReportFd, "broken " + broken + "\n");
                return 1;
            }
        } else {
            outcome = runWithLimitsOnly(run, batch, limits, signals);
        }
        if (!skip) {
            limits.afterRun(run, &outcome);
            outcome.cutShort = cut;
            timeouts += outcome.cpuTimeUsedUp || (outcome.timedOut && !outcome.waitingForInput &&
                                                  !outcome.outputCapped)
                            ? 1
                            : 0;
        }
        skip = skip || (run.stopOnFailure && (!outcome.started || outcome.exitStatus != 0));
        if (!writeAll(kReportFd, outcomeLine(outcome))) {
            return 1;
        }
    }
    for (pid_t pid : ending) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return 0;
}

} // namespace

bool isExecutorCall(int argc, char **argv)
{
    return (argc == 3 && strcmp(argv[1], kExecutorFlag) == 0) ||
           (argc == 2 && strcmp(argv[1], kRunFlag) == 0);
}

int executorMain(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], kExecutorFlag) == 0) {
        return executorLoop(argv[2]);
    }
    if (argc == 2 && strcmp(argv[1], kRunFlag) == 0) {
        return supervisorMain();
    }
    return 2;
}

namespace {

// What is known of bubblewrap in this process, decided once: by a probe
// before any student's program (sandboxAvailable), or by the first batch,
// whose sandbox says that it started before it runs anything. Once it has
// worked, a batch whose sandbox fails is an error, never a reason to run
// with less.
struct Knowledge {
    std::mutex lock;
    int works = -1; // -1 not yet known, 1 it works, 0 it does not (reason says why)
    std::string reason{};
};

Knowledge &knowledge()
{
    static Knowledge known;
    return known;
}

// The reasons that need no sandbox start: switched off, or no bwrap.
std::string ruledOut()
{
    if (sandboxSwitchedOff()) {
        return utf8(u8"SELFCHECK_NO_SANDBOX=1 关闭了沙箱");
    }
    if (bwrapPath().empty()) {
        return utf8(u8"找不到 bwrap，请安装 bubblewrap");
    }
    return "";
}

std::string setupFailure(const std::string &reason)
{
    return std::string(utf8(u8"bwrap 无法创建沙箱：")) + reason;
}

// What came of one start of the executor.
struct Started {
    bool ran = false;         // it said that it started
    bool setupFailed = false; // a sandbox could not be made before any run: *reason
    std::string reason{};
    std::vector<Outcome> outcomes{};
    Finished finished{};
};

Started startExecutor(const Batch &batch, const std::string &executor, bool confined,
                      const std::string &jobFile, std::string *why)
{
    Started started;
    std::string text;
    if (!batchText(batch, confined, &text)) {
        *why = "a path or an argument with a newline in it";
        return started;
    }
    int fd = open(jobFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = fd >= 0 && writeAll(fd, text);
    if (fd >= 0) {
        close(fd);
    }
    if (!written) {
        *why = "cannot write " + jobFile;
        return started;
    }
    std::vector<std::string> args;
    std::string control = std::filesystem::path(jobFile).parent_path().string();
    runlimits::BatchLimits limits(batch, confined, control);
    if (confined) {
        std::vector<std::string> readable = batch.readable;
        for (const Run &run : batch.runs) {
            for (const std::string &path : run.readable) {
                if (!inside(path, batch.workDir)) {
                    readable.push_back(path);
                }
            }
        }
        readable.push_back(executor);
        args = bwrapArguments(batch.workDir, readable);
        limits.amend(&args);
    }
    args.insert(args.end(), {executor, kExecutorFlag, jobFile});
    // The supervisors keep every run's time limit; this is only a safeguard.
    double seconds = 30;
    for (const Run &run : batch.runs) {
        seconds += run.limits.wallMilliseconds / 1000.0 + 12;
    }
    size_t room = 4 * kLineCap;
    for (const Run &run : batch.runs) {
        room += outcomeRoom(run);
    }
    // Each outcome is taken, and handed on, as soon as its line is in.
    size_t lineCount = 0;
    std::string broken;
    auto take = [&](const std::string &line) {
        if (lineCount++ == 0) {
            started.ran = line == "ready";
            return;
        }
        Outcome outcome;
        if (!started.ran || !broken.empty()) {
            return;
        }
        if (readOutcome(line, &outcome)) {
            started.outcomes.push_back(outcome);
            if (batch.onOutcome && started.outcomes.size() <= batch.runs.size()) {
                batch.onOutcome(started.outcomes.size() - 1, outcome);
            }
        } else if (startsWith(line, "broken ")) {
            broken = line.substr(7);
        }
    };
    started.finished = runReporting(args, {}, seconds, room, 0, take);
    if (confined && !started.ran) {
        started.setupFailed = true;
        started.reason = visible(started.finished.errors);
        if (started.reason.empty()) {
            started.reason = "bwrap exit status " + std::to_string(started.finished.status);
        }
    } else if (!broken.empty() && started.outcomes.empty()) {
        started.setupFailed = true; // the first run's sandbox: nothing ran yet
        started.reason = broken;
    } else if (!broken.empty()) {
        *why = "a run's sandbox could not be made: " + broken;
    }
    return started;
}

// Starts a sandbox with one run of /bin/true in it, the way a batch does.
bool probe(std::string *why)
{
    const char *tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/selfcheck-probe-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (mkdtemp(folder.data()) == nullptr) {
        *why = utf8(u8"无法创建临时文件夹");
        return false;
    }
    Batch batch;
    batch.workDir = folder.data();
    Run run;
    run.argv = {"/bin/true"};
    // The sandbox is tried, not the limits: a sanitizer's runtime between
    // fork and exec needs more address space than they leave.
    run.limits.addressSpace = 0;
    run.dir = batch.workDir + "/run";
    mkdir(run.dir.c_str(), 0700);
    batch.runs = {run};
    std::string control = batch.workDir + "/.sandbox";
    mkdir(control.c_str(), 0700);
    std::error_code error;
    std::string executor = std::filesystem::read_symlink("/proc/self/exe", error).string();
    std::string problem;
    Started started = startExecutor(batch, executor, true, control + "/batch", &problem);
    std::filesystem::remove_all(batch.workDir, error);
    if (started.setupFailed) {
        *why = setupFailure(started.reason);
        return false;
    }
    const Outcome *outcome = started.outcomes.empty() ? nullptr : &started.outcomes[0];
    if (outcome == nullptr || !outcome->started || outcome->exitStatus != 0) {
        std::string seen = problem;
        if (outcome != nullptr) {
            seen += " /bin/true: exit status " + std::to_string(outcome->exitStatus) + ", signal " +
                    std::to_string(outcome->signal) + " " + outcome->error;
        }
        *why = setupFailure(visible(seen + " " + started.finished.errors));
        return false;
    }
    return true;
}

// The runs' folders are folders of their own in the work folder, and the
// files that the executor writes lie outside them.
bool checkLayout(const Batch &batch, std::string *why)
{
    std::string control = batch.workDir + "/.sandbox";
    for (const Run &run : batch.runs) {
        if (!inside(run.dir, batch.workDir) || run.dir == control || inside(run.dir, control)) {
            *why = "a run's folder must be a folder of its own in the work folder: " + run.dir;
            return false;
        }
        for (const std::string &path : run.writable) {
            if (!inside(path, batch.workDir)) {
                *why = "a run may change the work folder only: " + path;
                return false;
            }
        }
        for (const Run &other : batch.runs) {
            for (const std::string &file : {other.stdoutFile, other.stderrFile}) {
                if (!file.empty() && (inside(file, run.dir) || inside(file, control))) {
                    *why = "a run's output file lies in a run's folder: " + file;
                    return false;
                }
            }
        }
    }
    return true;
}

// The work folder and everything in it are the checker's alone: no one
// else may read the students' sources, inputs or outputs.
void makePrivate(const std::string &workDir)
{
    chmod(workDir.c_str(), 0700);
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(workDir, error), end;
    for (; !error && walk != end; walk.increment(error)) {
        struct stat info {};
        if (lstat(walk->path().c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
            chmod(walk->path().c_str(), info.st_mode & 0700);
        }
    }
}

} // namespace

bool sandboxSwitchedOff()
{
    const char *off = getenv("SELFCHECK_NO_SANDBOX");
    return off != nullptr && strcmp(off, "1") == 0;
}

bool sandboxAvailable(std::string *why)
{
    std::string reason = ruledOut();
    if (reason.empty()) {
        Knowledge &known = knowledge();
        std::lock_guard<std::mutex> hold(known.lock);
        if (known.works < 0) {
            known.works = probe(&known.reason) ? 1 : 0;
        }
        reason = known.reason;
        if (known.works == 1) {
            reason.clear();
        }
    }
    if (why != nullptr) {
        *why = reason;
    }
    return reason.empty();
}

bool runBatch(const Batch &batch, std::vector<Outcome> *outcomes, Confinement *used,
              std::string *why)
{
    outcomes->clear();
    why->clear();
    *used = Confinement::limitsOnly;
    if (!checkLayout(batch, why)) {
        return false;
    }
    std::string executor = batch.executor;
    if (executor.empty()) {
        std::error_code error;
        executor = std::filesystem::read_symlink("/proc/self/exe", error).string();
    }
    makePrivate(batch.workDir);
    std::string control = batch.workDir + "/.sandbox";
    mkdir(control.c_str(), 0700);
    std::string jobFile = control + "/batch";
    std::string reason = batch.limitsOnly ? utf8(u8"本次运行关闭了沙箱") : ruledOut();
    bool confined = reason.empty();
    bool unknown = false;
    Knowledge &known = knowledge();
    if (confined) {
        std::lock_guard<std::mutex> hold(known.lock);
        confined = known.works != 0;
        unknown = known.works < 0;
        reason = confined ? "" : known.reason;
    }
    Started started;
    if (confined) {
        started = startExecutor(batch, executor, true, jobFile, why);
        std::lock_guard<std::mutex> hold(known.lock);
        if (!started.setupFailed) {
            known.works = known.works < 0 && started.ran ? 1 : known.works;
        } else if (unknown && known.works < 0) {
            // No program of the batch ran: bubblewrap does not work here.
            known.works = 0;
            known.reason = setupFailure(started.reason);
            reason = known.reason;
            confined = false;
        } else {
            *why = setupFailure(started.reason) + " (nothing was run without it)";
            *used = Confinement::sandbox;
            return false;
        }
    }
    if (!confined) {
        // Without the sandbox's mounts the run user passes through the work
        // folder to its own folder; every folder in it stays closed.
        if (geteuid() == 0) {
            chmod(batch.workDir.c_str(), 0711);
        }
        started = startExecutor(batch, executor, false, jobFile, why);
    }
    *used = confined ? Confinement::sandbox : Confinement::limitsOnly;
    if (!why->empty()) {
        return false;
    }
    if (!started.ran || started.finished.status != 0 ||
        started.outcomes.size() != batch.runs.size()) {
        *why =
            "the executor ended early (" +
            (started.finished.timedOut ? std::string("stopped at its time limit")
                                       : "exit status " + std::to_string(started.finished.status)) +
            ")";
        std::string errors = visible(started.finished.errors);
        if (!errors.empty()) {
            *why += ": " + errors;
        }
        return false;
    }
    *outcomes = started.outcomes;
    if (!confined) {
        *why = reason;
    }
    return true;
}

} // namespace sandbox
