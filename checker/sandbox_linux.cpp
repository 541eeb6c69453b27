// The Linux side of the confinement, the checker's part: runBatch() writes
// the batch, starts the executor in the batch's sandbox (or with the
// limits alone when bubblewrap does not work here) and takes its outcomes.
// The other parts: bwrap_linux (bwrap's command line and whether it
// works), batch_file_linux (what the checker and the executor pass),
// executor_linux (the batch's runs), run_sandbox_linux (a run's own
// sandbox), supervisor_linux and run_processes_linux (one run),
// run_limits_linux, cgroup_linux, run_input_linux and workdir_linux.
//
// Three levels, each trusting only the one above it:
// - the checker writes the batch into its work folder and starts the
//   executor (this program with kExecutorFlag) inside one bubblewrap
//   sandbox that can change the work folder only;
// - the executor starts each run in a sandbox of its own, nested inside
//   (new PID, mount and IPC namespaces it sets up itself), that holds
//   nothing of the work folder but the run's own folder and the files the
//   run may read, with its own /proc, /dev/pts and /tmp;
// - that sandbox's first process is the supervisor (the executor's clone),
//   PID 1 there and not dumpable, so that the program it starts
//   can neither signal, trace nor read it: it applies the limits, joins
//   the program to the run's cgroup (through procs files the executor
//   opened, never a cgroup folder of the run's), types the run's input on
//   terminals of that sandbox's own /dev/pts as the program waits for it,
//   watches the program and sends what it saw back through a pipe.
// The outcomes travel through pipes only, and each level says that it
// started before anything of a student's runs: a sandbox that never said
// so failed to set up, whatever the runs could do.
#include "checker/sandbox.h"

#include "checker/batch_file_linux.h"
#include "checker/bwrap_linux.h"
#include "checker/executor_linux.h"
#include "checker/report_pipe_linux.h"
#include "checker/run_limits_linux.h"
#include "checker/sandbox_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>

namespace sandbox {

// The executor started in its sandbox, waiting for the word that its batch
// is written; the sandbox's group goes with it.
class EarlyStart {
  public:
    std::string workDir{};
    std::vector<std::string> readable{}; // what it shows besides the work folder
    std::unique_ptr<runlimits::BatchLimits> limits{};
    detail::Helper helper{};
    int word = -1; // the socket of the executor's word

    EarlyStart() = default;
    EarlyStart(const EarlyStart &) = delete;
    EarlyStart &operator=(const EarlyStart &) = delete;
    ~EarlyStart()
    {
        stop();
    }
    // Not used: the executor is told nothing and killed with its sandbox.
    void stop()
    {
        if (word >= 0) {
            close(word);
            word = -1;
        }
        if (helper.pid > 0) {
            kill(helper.pid, SIGKILL);
            for (int fd : {helper.errorFd, helper.reportFd}) {
                close(fd);
            }
            while (waitpid(helper.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        helper = detail::Helper{};
        limits.reset();
    }
};

namespace detail {

namespace {

std::string ownBinary()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

// bwrap's command line for a batch whose runs may read `readable` outside
// the work folder.
std::vector<std::string> executorArguments(const std::string &workDir,
                                           const std::vector<std::string> &readable,
                                           const runlimits::BatchLimits &limits,
                                           const std::string &executor, const std::string &jobFile)
{
    std::vector<std::string> args = bwrapArguments(workDir, readable);
    limits.amend(&args);
    args.insert(args.end(), {executor, kExecutorFlag, jobFile});
    return args;
}

// Starts the executor; *word: where it waits for "go", which says that its
// batch file is written. A socket, not a pipe: a bwrap that failed and
// ended before the word must not end the checker with SIGPIPE (sendWord).
Helper startWaiting(const std::vector<std::string> &args, int *word)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return Helper{};
    }
    Helper helper = startHelper(args, {ends[0]});
    close(ends[0]);
    *word = ends[1];
    return helper;
}

void sendWord(int word)
{
    while (send(word, "go\n", 3, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    close(word);
}

} // namespace

Started startExecutor(const Batch &batch, const std::string &executor, bool confined,
                      const std::string &jobFile, std::string *why, EarlyStart *early)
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
    std::string control = std::filesystem::path(jobFile).parent_path().string();
    std::vector<std::string> readable = batch.readable;
    for (const Run &run : batch.runs) {
        for (const std::string &path : run.readable) {
            if (!inside(path, batch.workDir)) {
                readable.push_back(path);
            }
        }
    }
    readable.push_back(executor);
    // A sandbox started ahead serves when it shows what the batch needs.
    if (early != nullptr && (!confined || early->helper.pid < 0 ||
                             early->workDir != batch.workDir || early->readable != readable)) {
        early->stop();
        early = nullptr;
    }
    std::unique_ptr<runlimits::BatchLimits> limits;
    Helper helper;
    int word = -1;
    if (early != nullptr) {
        limits = std::move(early->limits);
        helper = early->helper;
        word = early->word;
        early->helper = Helper{};
        early->word = -1;
    } else {
        limits = std::make_unique<runlimits::BatchLimits>(confined, control);
        std::vector<std::string> args = {executor, kExecutorFlag, jobFile};
        if (confined) {
            args = executorArguments(batch.workDir, readable, *limits, executor, jobFile);
        }
        helper = startWaiting(args, &word);
    }
    limits->describe(batch);
    if (word >= 0) {
        sendWord(word);
    }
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
    if (helper.pid > 0) {
        started.finished =
            collectReports(helper.pid, helper.errorFd, helper.reportFd, seconds, room, 0, take);
    }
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

} // namespace detail

namespace {

using detail::inside;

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

std::shared_ptr<EarlyStart> startEarly(const std::string &workDir)
{
    if (!detail::ruledOut().empty()) {
        return nullptr;
    }
    {
        detail::Knowledge &known = detail::knowledge();
        std::lock_guard<std::mutex> hold(known.lock);
        if (known.works == 0) {
            return nullptr;
        }
    }
    std::string control = workDir + "/.sandbox";
    if (mkdir(control.c_str(), 0700) != 0) {
        return nullptr;
    }
    auto early = std::make_shared<EarlyStart>();
    std::string executor = detail::ownBinary();
    early->workDir = workDir;
    early->readable = {executor};
    early->limits = std::make_unique<runlimits::BatchLimits>(true, control);
    early->helper =
        detail::startWaiting(detail::executorArguments(workDir, early->readable, *early->limits,
                                                       executor, control + "/batch"),
                             &early->word);
    return early;
}

std::string noSandboxNotice(const std::string &why)
{
    return std::string(utf8(u8"警告：无法启用沙箱（")) + why + utf8(u8"），只用资源限制运行");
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
    std::string executor = batch.executor.empty() ? detail::ownBinary() : batch.executor;
    makePrivate(batch.workDir);
    std::string control = batch.workDir + "/.sandbox";
    mkdir(control.c_str(), 0700);
    std::string jobFile = control + "/batch";
    std::string reason = batch.limitsOnly ? utf8(u8"本次运行关闭了沙箱") : detail::ruledOut();
    bool confined = reason.empty();
    bool unknown = false;
    detail::Knowledge &known = detail::knowledge();
    if (confined) {
        std::lock_guard<std::mutex> hold(known.lock);
        confined = known.works != 0;
        unknown = known.works < 0;
        reason = confined ? "" : known.reason;
    }
    detail::Started started;
    if (confined) {
        started = detail::startExecutor(batch, executor, true, jobFile, why, batch.early.get());
        std::lock_guard<std::mutex> hold(known.lock);
        if (!started.setupFailed) {
            known.works = known.works < 0 && started.ran ? 1 : known.works;
        } else if (unknown && known.works < 0) {
            // No program of the batch ran: bubblewrap does not work here.
            known.works = 0;
            known.reason = detail::setupFailure(started.reason);
            reason = known.reason;
            confined = false;
        } else {
            *why = detail::setupFailure(started.reason) + " (nothing was run without it)";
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
        started = detail::startExecutor(batch, executor, false, jobFile, why, batch.early.get());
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
        std::string errors = detail::visible(started.finished.errors);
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
