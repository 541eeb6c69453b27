#include "checker/executor_linux.h"

#include "checker/batch_file_linux.h"
#include "checker/report_pipe_linux.h"
#include "checker/run_limits_linux.h"
#include "checker/run_processes_linux.h"
#include "checker/run_sandbox_linux.h"
#include "checker/supervisor_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>

namespace sandbox {

namespace detail {

namespace {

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

// A run's own sandbox (run_sandbox_linux.h), made and waiting for its
// word to start the program.
struct MadeRun {
    size_t index = SIZE_MAX; // the run it was made for; SIZE_MAX: none
    int generation = 0;      // of the group whose procs files it holds
    pid_t supervisor = -1;
    int report = -1;
    int go = -1;
    RunFiles files;
    std::vector<int> join;
    std::string error{};  // the run's files could not be opened
    std::string broken{}; // the sandbox could not be made
};

MadeRun makeRunSandbox(const Run &run, size_t index, const BatchFile &batch,
                       const runlimits::RunLimits &limits)
{
    MadeRun made;
    made.index = index;
    made.generation = limits.generation();
    prepareRunFolder(run, batch.workDir, true);
    if (!openRunFiles(run, &made.files, &made.error)) {
        return made;
    }
    made.join = limits.openJoinFiles();
    made.supervisor = startRunSandbox(
        run, runView(run, batch, limits.tmpBytes(), limits.caseFolder(run.dir)), made.files.input,
        made.files.output, made.files.errors, made.join, &made.report, &made.go, &made.broken);
    return made;
}

void closeMadeFiles(MadeRun *made)
{
    for (int fd : {made->files.input, made->files.output, made->files.errors}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    for (int fd : made->join) {
        close(fd);
    }
    made->files = RunFiles{};
    made->join.clear();
}

// A sandbox made for a run that is not to run (it was skipped, or its
// group was made anew): told nothing, its supervisor ends.
void dropRunSandbox(MadeRun *made, const BatchFile &batch, std::vector<pid_t> *ending)
{
    if (made->index == SIZE_MAX) {
        return;
    }
    for (int fd : {made->go, made->report}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    if (made->supervisor > 0) {
        ending->push_back(made->supervisor);
    }
    closeMadeFiles(made);
    releaseRunFolder(batch.runs[made->index]);
    *made = MadeRun{};
}

// Starts the program in its sandbox, calls `meanwhile`, and waits for its
// outcome; its files and folder are left to releaseRun(). When that
// sandbox could not be made (its supervisor never said it started: no
// program of the run ran), *broken says why.
Outcome runInOwnSandbox(MadeRun *made, const Run &run, std::string *broken,
                        std::vector<pid_t> *ending, const std::function<void()> &meanwhile)
{
    Outcome outcome;
    outcome.error = made->error;
    *broken = made->broken;
    if (made->supervisor > 0) {
        sendGo(made->go, run.limits);
        made->go = -1;
        meanwhile();
        // The supervisor keeps the run's time limit; this is only a safeguard.
        double seconds = run.limits.wallMilliseconds / 1000.0 + 10;
        // Once the outcome is there, the run's processes are gone: its
        // namespaces are left to be taken down while the next run starts.
        Finished done =
            collectReports(made->supervisor, -1, made->report, seconds, outcomeRoom(run), 2);
        made->report = -1;
        if (done.running > 0) {
            ending->push_back(done.running);
        }
        std::vector<std::string> lines = reportLines(done.report);
        if (lines.empty() || lines[0] != "ready") {
            *broken = lines.empty() ? "" : visible(lines[0]);
            if (broken->empty()) {
                *broken = done.timedOut
                              ? "the run's sandbox was stopped before it was made"
                              : "the run's supervisor ended, status " + std::to_string(done.status);
            }
        } else if (lines.size() < 2 || !readOutcome(lines[1], &outcome)) {
            outcome = Outcome{};
            outcome.error = done.timedOut ? "the run's sandbox was stopped"
                                          : "the run's sandbox ended without an outcome";
        }
    }
    return outcome;
}

// What is left of a run once its outcome is in: its files and folder.
void releaseRun(MadeRun *made, const BatchFile &batch)
{
    if (made->index == SIZE_MAX) {
        return;
    }
    closeMadeFiles(made);
    releaseRunFolder(batch.runs[made->index]);
    *made = MadeRun{};
}

// Returns once the run's program has had a moment to start, or at once
// when its supervisor has ended (the run was short): a sandbox made at the
// same moment as the program's exec and loading slows both down where
// processors are few.
void waitWhileStarting(pid_t supervisor)
{
    const long startMicroseconds = 600;
    auto pidFd = static_cast<int>(syscall(SYS_pidfd_open, supervisor, 0));
    if (pidFd < 0) {
        return;
    }
    pollfd ended = {pidFd, POLLIN, 0};
    timespec pause = {0, startMicroseconds * 1000};
    while (ppoll(&ended, 1, &pause, nullptr) < 0 && errno == EINTR) {
    }
    close(pidFd);
}

// Whether a run may have its sandbox made while `earlier` runs: not when it
// reads or works where `earlier` writes (the program a build makes), nor
// when its output files are those of `earlier` (opening them empties them).
bool independentOf(const Run &later, const Run &earlier)
{
    if (earlier.stopOnFailure) {
        return false;
    }
    std::vector<std::string> written = {earlier.dir, earlier.stdoutFile, earlier.stderrFile};
    written.insert(written.end(), earlier.writable.begin(), earlier.writable.end());
    std::vector<std::string> used = {later.dir, later.stdinFile, later.stdoutFile,
                                     later.stderrFile};
    used.insert(used.end(), later.readable.begin(), later.readable.end());
    used.insert(used.end(), later.writable.begin(), later.writable.end());
    for (const std::string &path : used) {
        for (const std::string &place : written) {
            // An empty path is no file: /dev/null.
            if (!path.empty() && !place.empty() &&
                (path == place || inside(path, place) || inside(place, path))) {
                return false;
            }
        }
    }
    return true;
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

// The run with its limits: once two runs have run out of their time
// (processor or wall clock, not waiting for input), the rest get the
// shorter limit their cases allow; the wall-clock limit stays as the room
// for a busy machine, shortened in proportion.
Run shortened(const Run &given, int timeouts, bool *cut)
{
    Run run = given;
    *cut =
        timeouts >= 2 && run.shortCpuMilliseconds > 0 &&
        (run.limits.cpuMilliseconds == 0 || run.shortCpuMilliseconds < run.limits.cpuMilliseconds);
    if (*cut) {
        if (run.limits.cpuMilliseconds > 0) {
            run.limits.wallMilliseconds =
                static_cast<int>(static_cast<long long>(run.limits.wallMilliseconds) *
                                 run.shortCpuMilliseconds / run.limits.cpuMilliseconds);
        }
        run.limits.cpuMilliseconds = run.shortCpuMilliseconds;
    }
    return run;
}

// The executor: says that it started, then runs the batch and sends one
// outcome line for each run. A run's sandbox that cannot be made ends the
// batch with a "broken" line.
int executorLoop(const std::string &batchFile)
{
    fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
    // A run's supervisor that gave up (its sandbox could not be made) has
    // closed the pipe of its word: the executor says so, rather than end.
    // The programs start with every signal as it was (startChild).
    signal(SIGPIPE, SIG_IGN);
    if (!writeAll(kReportFd, "ready\n")) {
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The batch's sandbox may be started before its batch is written: the
    // checker says "go" once it is.
    std::string word = readAll(kWordFd, 16);
    close(kWordFd);
    if (word != "go\n") {
        return 2;
    }
    BatchFile batch;
    int fd = open(batchFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !parseBatch(readAll(fd, 64 << 20), &batch)) {
        return 2;
    }
    close(fd);
    int signals = -1;
    if (!batch.confined) {
        // Every process a run starts stays below this one.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        signals = childSignals();
    }
    // The memory and disk limits (run_limits_linux.h), from what the
    // checker wrote beside the batch.
    runlimits::RunLimits limits(std::filesystem::path(batchFile).parent_path().string());
    bool skip = false;
    int timeouts = 0;
    std::vector<pid_t> ending; // the runs' sandboxes still being taken down
    MadeRun ahead;             // the next run's sandbox, made while this one runs
    // The run before, whose outcome line (and the release of its folder)
    // waits until this run has started: that is not the batch's time.
    MadeRun previous;
    std::string previousLine;
    bool lost = false;
    auto sendPrevious = [&]() {
        releaseRun(&previous, batch);
        lost = lost || (!previousLine.empty() && !writeAll(kReportFd, previousLine));
        previousLine.clear();
    };
    for (size_t index = 0; index < batch.runs.size() && !lost; index++) {
        const Run &given = batch.runs[index];
        Outcome outcome;
        MadeRun finished; // its files and folder, released once the next run started
        bool cut = false;
        Run run = shortened(given, timeouts, &cut);
        if (!skip) {
            limits.limitGroup(run, index);
        }
        if (skip) {
            dropRunSandbox(&ahead, batch, &ending);
            outcome.error = "skipped";
        } else if (batch.confined) {
            MadeRun made;
            if (ahead.index == index && ahead.generation == limits.generation()) {
                made = ahead;
                ahead = MadeRun{};
            } else {
                // The run before is done with before this one's is made:
                // a build's folder is the checker's again before its
                // program is taken.
                dropRunSandbox(&ahead, batch, &ending);
                sendPrevious();
                made = makeRunSandbox(run, index, batch, limits);
            }
            // While the program runs, the run before is sent and the next
            // run's sandbox made: its namespaces and mounts then cost the
            // batch almost nothing.
            auto meanwhile = [&]() {
                sendPrevious();
                std::erase_if(ending,
                              [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
                size_t next = index + 1;
                if (next < batch.runs.size() && independentOf(batch.runs[next], run)) {
                    waitWhileStarting(made.supervisor);
                    ahead = makeRunSandbox(batch.runs[next], next, batch, limits);
                }
            };
            std::string broken;
            outcome = runInOwnSandbox(&made, run, &broken, &ending, meanwhile);
            // cppcheck-suppress knownConditionTrueFalse ; set by runInOwnSandbox
            if (!broken.empty()) {
                sendPrevious();
                writeAll(kReportFd, "broken " + broken + "\n");
                return 1;
            }
            finished = made;
        } else {
            outcome = runWithLimitsOnly(run, batch, limits, signals);
        }
        if (!skip) {
            limits.afterRun(&outcome);
            outcome.cutShort = cut;
            timeouts += outcome.cpuTimeUsedUp || (outcome.timedOut && !outcome.waitingForInput &&
                                                  !outcome.outputCapped)
                            ? 1
                            : 0;
        }
        skip = skip || (run.stopOnFailure && (!outcome.started || outcome.exitStatus != 0));
        sendPrevious(); // the run before, when this one did not start
        previous = finished;
        previousLine = outcomeLine(outcome);
        if (previous.index == SIZE_MAX) {
            sendPrevious(); // nothing of it waits for the next run
        }
    }
    sendPrevious();
    dropRunSandbox(&ahead, batch, &ending);
    if (lost) {
        return 1;
    }
    for (pid_t pid : ending) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return 0;
}

} // namespace

} // namespace detail

bool isExecutorCall(int argc, char **argv)
{
    return argc == 3 && strcmp(argv[1], detail::kExecutorFlag) == 0;
}

int executorMain(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], detail::kExecutorFlag) == 0) {
        return detail::executorLoop(argv[2]);
    }
    return 2;
}

} // namespace sandbox
