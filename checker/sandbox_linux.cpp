// The Linux side of the confinement: bubblewrap for the sandbox, setrlimit
// for the limits, and the executor that runs a batch inside the sandbox.
#include "checker/sandbox.h"

#include "checker/run_limits_linux.h"
#include "checker/workdir_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace sandbox {

namespace {

const char *const kExecutorFlag = "--sandbox-executor";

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
    for (std::string &arg : args) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a command and returns its exit status (or -1), with its standard
// error in *errors. It is killed when it takes more than `seconds`.
int runQuietly(std::vector<std::string> args, std::string *errors, double seconds)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return -1;
    }
    std::vector<char *> argv = cArgs(args);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(pipeFds[1], 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return -1;
    }
    double deadline = now() + seconds;
    for (;;) {
        pollfd ready = {pipeFds[0], POLLIN, 0};
        double left = deadline - now();
        if (left <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        if (poll(&ready, 1, static_cast<int>(left * 1000) + 1) <= 0) {
            continue;
        }
        char buffer[4096];
        ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR)) {
            break;
        }
        if (got > 0) {
            errors->append(buffer, static_cast<size_t>(got));
        }
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string bwrapPath()
{
    return findInPath("bwrap");
}

// --- the batch file and the outcome file -------------------------------

// Values are written to the end of the line, so no value may hold a newline.
bool oneLine(const std::string &text)
{
    return text.find('\n') == std::string::npos;
}

bool writeBatch(const std::string &path, const Batch &batch, bool confined, std::string *why)
{
    std::ofstream out(path);
    out << "confined " << (confined ? 1 : 0) << "\n";
    for (const Run &run : batch.runs) {
        out << "run\n";
        for (const std::string &arg : run.argv) {
            out << "arg " << arg << "\n";
        }
        for (const std::string &entry : run.env) {
            out << "env " << entry << "\n";
        }
        std::string files[] = {run.dir, run.stdinFile, run.stdoutFile, run.stderrFile};
        for (const std::string &file : files) {
            if (!oneLine(file)) {
                *why = "a path with a newline in it";
                return false;
            }
        }
        out << "dir " << run.dir << "\n";
        out << "stdin " << run.stdinFile << "\n";
        out << "stdout " << run.stdoutFile << "\n";
        out << "stderr " << run.stderrFile << "\n";
        const Limits &l = run.limits;
        out << "limits " << l.wallMilliseconds << " " << l.cpuSeconds << " " << l.addressSpace
            << " " << l.fileSize << " " << l.openFiles << " " << l.processes << " " << l.outputBytes
            << "\n";
        out << "stop " << (run.stopOnFailure ? 1 : 0) << "\n";
        out << "watch " << (run.watchMemory ? 1 : 0) << "\n";
        for (const std::string &part : run.argv) {
            if (!oneLine(part)) {
                *why = "an argument with a newline in it";
                return false;
            }
        }
    }
    out.close();
    if (!out) {
        *why = "cannot write " + path;
        return false;
    }
    return true;
}

bool readBatch(const std::string &path, std::vector<Run> *runs, bool *confined)
{
    std::ifstream in(path);
    std::string line;
    *confined = false;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "confined") {
            *confined = value == "1";
        } else if (key == "run") {
            runs->emplace_back();
        } else if (runs->empty()) {
            return false;
        } else if (key == "arg") {
            runs->back().argv.push_back(value);
        } else if (key == "env") {
            runs->back().env.push_back(value);
        } else if (key == "dir") {
            runs->back().dir = value;
        } else if (key == "stdin") {
            runs->back().stdinFile = value;
        } else if (key == "stdout") {
            runs->back().stdoutFile = value;
        } else if (key == "stderr") {
            runs->back().stderrFile = value;
        } else if (key == "limits") {
            Limits &l = runs->back().limits;
            std::istringstream fields(value);
            fields >> l.wallMilliseconds >> l.cpuSeconds >> l.addressSpace >> l.fileSize >>
                l.openFiles >> l.processes >> l.outputBytes;
        } else if (key == "stop") {
            runs->back().stopOnFailure = value == "1";
        } else if (key == "watch") {
            runs->back().watchMemory = value == "1";
        }
    }
    return true;
}

void writeOutcome(std::ostream &out, const Outcome &o)
{
    out << o.started << " " << o.exitStatus << " " << o.signal << " " << o.timedOut << " "
        << o.cpuTimeUsedUp << " " << o.outputCapped << " " << o.fileSizeSignal << " "
        << o.fileAtSizeLimit << " " << o.peakMemory << " " << o.allocationFailed << " "
        << o.processesAtEnd << " " << o.hasInput << " " << o.inputOffset << " " << o.inputSize
        << " " << o.seconds << " " << o.memoryCounted << " " << o.error << "\n";
}

bool readOutcome(const std::string &line, Outcome *o)
{
    std::istringstream in(line);
    in >> o->started >> o->exitStatus >> o->signal >> o->timedOut >> o->cpuTimeUsedUp >>
        o->outputCapped >> o->fileSizeSignal >> o->fileAtSizeLimit >> o->peakMemory >>
        o->allocationFailed >> o->processesAtEnd >> o->hasInput >> o->inputOffset >> o->inputSize >>
        o->seconds >> o->memoryCounted;
    if (!in) {
        return false;
    }
    std::getline(in >> std::ws, o->error);
    return true;
}

// --- the executor ---------------------------------------------------------

// The processes below this one, zombies included: the executor is their
// subreaper, so every process a run starts stays in this tree.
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

// Kills everything a run left and reaps it. In the sandbox's own PID
// namespace kill(-1) reaches every process but the namespace's init and
// this one; without the namespace only the tree below is killed.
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

// The sandbox's /tmp is its own: what one run left there is gone before
// the next one.
void emptyPrivateTmp()
{
    // By descriptor: a chain of folders deeper than PATH_MAX goes too.
    workdir::emptyFolder("/tmp");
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
struct Sink {
    int fd = -1;
    FILE *file = nullptr;
    long long kept = 0;
    bool over = false;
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
    if (keep < got) {
        sink->over = true;
    }
}

[[noreturn]] void startChild(const Run &run, int input, int output, int errors, int report,
                             bool asRoot)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; sig++) {
        signal(sig, SIG_DFL);
    }
    setsid();
    dup2(input, 0);
    dup2(output, 1);
    dup2(errors, 2);
    // Nothing else of the executor's (the outcome file) reaches the program.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    int fail = 0;
    if (chdir(run.dir.c_str()) != 0) {
        fail = errno;
    }
    // Into the run's cgroup while still allowed to (before the user changes).
    if (fail == 0 && !runlimits::joinRunGroup()) {
        fail = errno;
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
    if (fail == 0 && !applyLimits(run.limits, others)) {
        fail = errno;
    }
    if (fail == 0) {
        if (run.watchMemory) {
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        }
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
        execvpe(argv[0], argv.data(), envp.data());
        fail = errno;
    }
    ssize_t ignored = write(report, &fail, sizeof fail);
    (void)ignored;
    _exit(127);
}

Outcome runOne(const Run &run, bool confined, int signals)
{
    Outcome outcome;
    bool asRoot = geteuid() == 0;
    // A run may change its own folder only: it is the run user's while the
    // run lasts, and root's again before the next run starts, so that no
    // later run can touch it, the batch's records or the other outputs.
    if (asRoot) {
        giveTree(run.dir, kRunUser);
    }
    int input =
        open(run.stdinFile.empty() ? "/dev/null" : run.stdinFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        outcome.error = "cannot open " + run.stdinFile;
        return outcome;
    }
    struct stat inputInfo {};
    fstat(input, &inputInfo);
    outcome.hasInput = !run.stdinFile.empty();
    outcome.inputSize = inputInfo.st_size;
    Sink out, err;
    int outPipe[2], errPipe[2], reportPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 ||
        pipe2(reportPipe, O_CLOEXEC) != 0) {
        close(input);
        outcome.error = "no pipes";
        return outcome;
    }
    out.fd = outPipe[0];
    err.fd = errPipe[0];
    out.file = fopen(run.stdoutFile.empty() ? "/dev/null" : run.stdoutFile.c_str(), "wb");
    err.file = fopen(run.stderrFile.empty() ? "/dev/null" : run.stderrFile.c_str(), "wb");
    double start = now();
    pid_t child = fork();
    if (child == 0) {
        startChild(run, input, outPipe[1], errPipe[1], reportPipe[1], asRoot);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    close(reportPipe[1]);
    fcntl(out.fd, F_SETFL, O_NONBLOCK);
    fcntl(err.fd, F_SETFL, O_NONBLOCK);

    bool exited = false, traced = false;
    int status = 0;
    double deadline = start + run.limits.wallMilliseconds / 1000.0;
    while (child > 0 && !exited) {
        pollfd fds[3] = {{signals, POLLIN, 0}, {out.fd, POLLIN, 0}, {err.fd, POLLIN, 0}};
        double left = deadline - now();
        if (left <= 0) {
            outcome.timedOut = true;
            break;
        }
        int ready = poll(fds, 3, static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (out.fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            drain(&out, run.limits.outputBytes);
        }
        if (err.fd >= 0 && (fds[2].revents & (POLLIN | POLLHUP)) != 0) {
            drain(&err, run.limits.outputBytes);
        }
        if (out.over || err.over) {
            outcome.outputCapped = true;
            break;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        signalfd_siginfo info;
        while (read(signals, &info, sizeof info) > 0) {
        }
        int got;
        while (!exited && (got = waitpid(child, &status, WNOHANG | __WALL)) > 0) {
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
        while (waitpid(child, &status, __WALL) == child && WIFSTOPPED(status)) {
            ptrace(PTRACE_CONT, child, nullptr, 0);
        }
    }
    killEverything(confined);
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
    outcome.inputOffset = lseek(input, 0, SEEK_CUR);
    close(input);
    if (asRoot) {
        giveTree(run.dir, 0);
    }
    if (outcome.started) {
        if (WIFEXITED(status) && !outcome.timedOut && !outcome.outputCapped) {
            outcome.exitStatus = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status) && !outcome.timedOut && !outcome.outputCapped) {
            outcome.signal = WTERMSIG(status);
        }
        outcome.fileSizeSignal = outcome.signal == SIGXFSZ;
        outcome.cpuTimeUsedUp = outcome.signal == SIGXCPU;
        outcome.fileAtSizeLimit =
            run.limits.fileSize > 0 && anyFileAtLeast(run.dir, run.limits.fileSize);
        if (!run.stderrFile.empty()) {
            std::ifstream errors(run.stderrFile);
            std::string text((std::istreambuf_iterator<char>(errors)),
                             std::istreambuf_iterator<char>());
            outcome.allocationFailed = text.find("std::bad_alloc") != std::string::npos;
        }
    }
    return outcome;
}

} // namespace

std::string noSandboxNotice(const std::string &why)
{
    return std::string(utf8(u8"无法启用沙箱（")) + why + utf8(u8"），只用资源限制运行");
}

bool applyLimits(const Limits &limits, int otherProcesses)
{
    struct Setting {
        int resource;
        long long value;
        long long hard;
    };
    Setting settings[] = {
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

std::vector<std::string> bwrapArguments(const std::string &workDir,
                                        const std::vector<std::string> &readable)
{
    std::vector<std::string> args = {bwrapPath(),     "--die-with-parent",   "--new-session",
                                     "--unshare-ipc", "--unshare-pid",       "--unshare-net",
                                     "--unshare-uts", "--unshare-cgroup-try"};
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
    std::vector<std::string> tmpSize = runlimits::tmpSizeArguments();
    args.insert(args.end(), tmpSize.begin(), tmpSize.end());
    args.insert(args.end(), {"--tmpfs", "/tmp"});
    // bwrap would make the folders leading to a bound path private to root;
    // an unprivileged run must be able to pass through them. The private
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
                args.insert(args.end(), {"--perms", "0755", "--dir", parent});
                made.push_back(parent);
            }
        }
    };
    for (const std::string &path : readable) {
        if (under(path, mounted)) {
            continue; // already there, read-only
        }
        makeParents(path);
        args.insert(args.end(), {"--ro-bind", path, path});
        mounted.push_back(path);
    }
    makeParents(workDir);
    args.insert(args.end(), {"--bind", workDir, workDir, "--chdir", workDir});
    return args;
}

namespace {

// What is known of bubblewrap in this process: -1 not yet, 1 it works,
// 0 it does not (reason() says why). Found out once, then kept.
int sandboxKnown = -1;

std::string &sandboxReason()
{
    static std::string reason;
    return reason;
}

// The reasons that need no sandbox start to be known: switched off, or no
// bwrap at all. False when bubblewrap may be tried.
bool sandboxRuledOut(std::string *why)
{
    if (sandboxKnown < 0) {
        const char *off = getenv("SELFCHECK_NO_SANDBOX");
        if (off != nullptr && strcmp(off, "1") == 0) {
            sandboxReason() = utf8(u8"SELFCHECK_NO_SANDBOX=1 关闭了沙箱");
        } else if (bwrapPath().empty()) {
            sandboxReason() = utf8(u8"找不到 bwrap，请安装 bubblewrap");
        }
        if (!sandboxReason().empty()) {
            sandboxKnown = 0;
        }
    }
    *why = sandboxReason();
    return sandboxKnown == 0;
}

void noteSandboxFailure(std::string errors)
{
    while (!errors.empty() && errors.back() == '\n') {
        errors.pop_back();
    }
    sandboxKnown = 0;
    sandboxReason() = std::string(utf8(u8"bwrap 无法创建沙箱：")) + errors;
}

} // namespace

bool sandboxAvailable(std::string *why)
{
    std::string reason;
    if (sandboxKnown < 0 && !sandboxRuledOut(&reason)) {
        char folder[] = "/tmp/sandbox-probe-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            sandboxKnown = 0;
            sandboxReason() = utf8(u8"无法创建临时文件夹");
        } else {
            std::vector<std::string> args = bwrapArguments(folder, {});
            args.push_back("/bin/true");
            std::string errors;
            if (runQuietly(args, &errors, 10) != 0) {
                noteSandboxFailure(errors);
            } else {
                sandboxKnown = 1;
            }
            rmdir(folder);
        }
    }
    if (why != nullptr) {
        *why = sandboxReason();
    }
    return sandboxKnown == 1;
}

bool isExecutorCall(int argc, char **argv)
{
    return argc == 4 && strcmp(argv[1], kExecutorFlag) == 0;
}

int executorMain(int argc, char **argv)
{
    if (!isExecutorCall(argc, argv)) {
        return 2;
    }
    std::vector<Run> runs;
    bool confined = false;
    if (!readBatch(argv[2], &runs, &confined)) {
        return 2;
    }
    // Only in a PID namespace of its own may kill(-1) be used: there this
    // process has one of the first IDs, which outside belong to the system.
    bool ownNamespace = confined && getpid() <= 3;
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, nullptr);
    int signals = signalfd(-1, &childSignal, SFD_NONBLOCK | SFD_CLOEXEC);
    std::ofstream results(argv[3]);
    std::string control = std::filesystem::path(argv[2]).parent_path().string();
    runlimits::RunLimits limits(control, confined);
    bool skip = false;
    for (size_t index = 0; index < runs.size(); index++) {
        const Run &run = runs[index];
        Outcome outcome;
        if (skip) {
            outcome.error = "skipped";
        } else {
            limits.beforeRun(run, index);
            outcome = runOne(run, ownNamespace, signals);
            limits.afterRun(run, &outcome);
            if (ownNamespace) {
                emptyPrivateTmp();
            }
            skip = run.stopOnFailure && (!outcome.started || outcome.exitStatus != 0);
        }
        writeOutcome(results, outcome);
        results.flush();
    }
    return results ? 0 : 1;
}

namespace {

// Starts the executor on the batch file, inside the sandbox or not, and
// reads what it wrote. The exit status of the whole command comes back.
int startExecutor(const Batch &batch, const std::string &executor, bool confined,
                  const std::string &jobFile, const std::string &resultFile,
                  std::vector<Outcome> *outcomes, std::string *errors)
{
    std::vector<std::string> args;
    std::string control = std::filesystem::path(jobFile).parent_path().string();
    runlimits::BatchLimits limits(batch, confined, control);
    if (confined) {
        std::vector<std::string> readable = batch.readable;
        readable.push_back(executor);
        args = bwrapArguments(batch.workDir, readable);
        limits.amend(&args);
    }
    args.insert(args.end(), {executor, kExecutorFlag, jobFile, resultFile});
    // The executor keeps every run's time limit; this is only a safeguard.
    double seconds = 30;
    for (const Run &run : batch.runs) {
        seconds += run.limits.wallMilliseconds / 1000.0 + 2;
    }
    unlink(resultFile.c_str());
    int status = runQuietly(args, errors, seconds);
    outcomes->clear();
    std::ifstream in(resultFile);
    std::string line;
    while (std::getline(in, line)) {
        Outcome outcome;
        if (readOutcome(line, &outcome)) {
            outcomes->push_back(outcome);
        }
    }
    return status;
}

} // namespace

bool runBatch(const Batch &batch, std::vector<Outcome> *outcomes, Confinement *used,
              std::string *why)
{
    outcomes->clear();
    why->clear();
    std::string executor = batch.executor;
    if (executor.empty()) {
        std::error_code error;
        executor = std::filesystem::read_symlink("/proc/self/exe", error).string();
    }
    std::string control = batch.workDir + "/.sandbox";
    mkdir(control.c_str(), 0755);
    std::string jobFile = control + "/batch", resultFile = control + "/outcomes";
    std::string reason;
    bool confined = !batch.limitsOnly && !sandboxRuledOut(&reason);
    if (batch.limitsOnly) {
        reason = utf8(u8"本次运行关闭了沙箱");
    }
    std::string errors;
    int status = -1;
    if (confined) {
        // The batch itself finds out whether bubblewrap works here: no probe
        // start of its own. The executor writes its outcome file first
        // thing, so a run without one never got into the sandbox.
        if (!writeBatch(jobFile, batch, true, why)) {
            return false;
        }
        status = startExecutor(batch, executor, true, jobFile, resultFile, outcomes, &errors);
        if (status != 0 && access(resultFile.c_str(), F_OK) != 0) {
            noteSandboxFailure(errors);
            reason = sandboxReason();
            confined = false;
        } else {
            sandboxKnown = 1;
        }
    }
    if (!confined) {
        errors.clear();
        if (!writeBatch(jobFile, batch, false, why)) {
            return false;
        }
        status = startExecutor(batch, executor, false, jobFile, resultFile, outcomes, &errors);
    }
    *used = confined ? Confinement::sandbox : Confinement::limitsOnly;
    if (status != 0 || outcomes->size() != batch.runs.size()) {
        *why = "the executor failed: " + errors;
        return false;
    }
    if (!confined) {
        *why = reason;
    }
    return true;
}

} // namespace sandbox
