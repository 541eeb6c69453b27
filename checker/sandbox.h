// Confinement for untrusted programs: a student's program (and its build)
// runs with resource limits, and on Linux inside a bubblewrap sandbox that
// sees the file system read-only except its own work folder, has no
// network, its own process-ID namespace and session, and dies with the
// checker. On Windows each run goes into a Job Object with limits on
// memory, processes and time (batch_windows.cpp, through the runner).
//
// Both take a whole batch (the build and every case of one program) and
// give an Outcome for each run. On Linux one sandbox start runs the batch:
// the checker writes the batch into the work folder and starts its own
// binary inside the sandbox as the executor, which gives each run a
// sandbox of its own, nested inside, holding only the run's own folder and
// the files it may read; the outcomes come back through pipes, out of
// every run's reach.
#ifndef SELFCHECK_SANDBOX_H
#define SELFCHECK_SANDBOX_H

#include "checker/causes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runner/runner.h"

namespace sandbox {

// The cause codes of how a run ended (the catalogue's, kept here under the
// sandbox's own names).
inline constexpr const char *kMemoryLimit = selfcheck::causeMemoryLimit;
inline constexpr const char *kProcessLimit = selfcheck::causeProcessLimit;
inline constexpr const char *kFileLimit = selfcheck::causeFileLimit;
inline constexpr const char *kOutputLimit = selfcheck::causeOutputLimit;
inline constexpr const char *kTimeoutRunning = selfcheck::causeTimeoutRunning;
inline constexpr const char *kTimeoutWaitingInput = selfcheck::causeTimeoutWaitingInput;
inline constexpr const char *kCrash = selfcheck::causeCrash;

// Limits for one run. Sizes in bytes; 0 leaves a limit unset.
struct Limits {
    int wallMilliseconds = 5000; // from the start to the end of the run
    int cpuSeconds = 5;
    int cpuMilliseconds = 0; // processor time, watched to the millisecond; 0: cpuSeconds alone
    long long addressSpace = 512LL << 20;
    long long fileSize = 64LL << 20; // the largest file the run may write
    int openFiles = 64;
    int processes = 16;              // the run's own processes, itself included
    long long outputBytes = 1 << 20; // kept of standard output (and of errors)
};

// What the runner saw of one finished run: facts only. Which cause they
// make is the judge's (selfcheck::judge, which asks classify() below
// whether a limit stopped it).
struct Outcome {
    bool started = false;             // false: skipped, or the program could not start
    int exitStatus = -1;              // when it exited by itself
    int signal = 0;                   // Linux: the signal that ended it
    unsigned long exception = 0;      // Windows: the exception code that ended it
    bool timedOut = false;            // killed at the end of its wall-clock time
    bool cpuTimeUsedUp = false;       // SIGXCPU, or the job's CPU time ran out
    bool outputCapped = false;        // killed for more output than the limit
    bool fileSizeSignal = false;      // SIGXFSZ: a write went past the file-size limit
    bool fileAtSizeLimit = false;     // a file in its folder reached the size limit
    long long peakMemory = 0;         // the largest address space it had, in bytes
    bool allocationFailed = false;    // std::bad_alloc, the job's or the cgroup's memory limit
    int processesAtEnd = 0;           // its processes when it ended or was stopped
    bool processLimitMessage = false; // Windows: the job refused a process
    bool hasInput = false;            // standard input was a file of the case
    long long inputOffset = 0;        // how far the program read it
    long long inputSize = 0;
    // When it was stopped: whether it was blocked reading standard input,
    // all of the case's taken, and whether the runner could tell at all
    // (waitingKnown false: the judge falls back on how much of the input was
    // read).
    bool waitingForInput = false;
    bool waitingKnown = false;
    double seconds = 0;    // wall-clock time
    double cpuSeconds = 0; // processor time
    bool cutShort = false; // it ran with the limit shortened after repeated timeouts
    // Typed input: the offset in its standard output at which each line was
    // typed, that is, how much it had written when it waited for the line.
    std::vector<long long> inputPlaces{};
    std::string error{}; // why it did not start
    // A limit counted all its memory (Linux: a cgroup, tmpfs and memfd
    // pages too; Windows: the job), so that a run at that limit has
    // allocationFailed set.
    bool memoryCounted = false;
    // Windows: stopped for using no processor time for the batch's
    // idleStopSeconds (it waits for a key), and the system's error code of
    // a program that could not be started (its exit status is then 127).
    bool stoppedIdle = false;
    int startError = 0;
};

// The limit that stopped the run, as a cause code, or nullptr when no limit
// did (whether it then crashed or ended by itself, and how its output,
// status and files compare, is selfcheck::judge's, which takes this answer
// first for every case). The limits are told apart by what the runner saw:
// - memory-limit: the run failed (signal, exception or non-zero status) and
//   either an allocation failed, or its address space had reached half of
//   the limit (a failed malloc ends in a segfault or an abort, and a
//   doubling buffer fails when about half the limit is still free);
// - process-limit: it had as many processes as the limit allows, or the
//   job refused one;
// - file-limit: SIGXFSZ, or a file in its folder has the limit's size (the
//   program ignored SIGXFSZ and its write failed with EFBIG);
// - a timeout is timeout-waiting-input when the run was stopped blocked on
//   reading standard input, timeout-running otherwise. When the runner
//   cannot tell (waitingKnown false), a run that had read all of a
//   non-empty input counts as waiting: it is reading past the end, or
//   asking again at the end of input.
inline const char *classify(const Outcome &run, const Limits &limits)
{
    bool failed = run.signal != 0 || run.exception != 0 || run.exitStatus != 0;
    if (run.processLimitMessage ||
        (limits.processes > 0 && run.processesAtEnd >= limits.processes)) {
        return kProcessLimit;
    }
    bool nearMemoryLimit = limits.addressSpace > 0 && run.peakMemory * 2 >= limits.addressSpace;
    if (failed && !run.timedOut && (run.allocationFailed || nearMemoryLimit)) {
        return kMemoryLimit;
    }
    if (run.fileSizeSignal || run.fileAtSizeLimit) {
        return kFileLimit;
    }
    if (run.outputCapped) {
        return kOutputLimit;
    }
    if (run.timedOut || run.cpuTimeUsedUp) {
        bool waiting = run.waitingKnown ? run.waitingForInput
                                        : run.hasInput && !run.cpuTimeUsedUp && run.inputSize > 0 &&
                                              run.inputOffset >= run.inputSize;
        return waiting ? kTimeoutWaitingInput : kTimeoutRunning;
    }
    return nullptr;
}

// One run of a batch. Paths are absolute and the same inside the sandbox as
// outside; the folder, the input and the output files lie in the batch's
// work folder. The run sees of the work folder only its own folder and
// `readable`; its input and output files are opened for it.
struct Run {
    std::vector<std::string> argv{};     // argv[0]: a path, or a name looked up in PATH
    std::vector<std::string> env{};      // NAME=value; empty: PATH, HOME, LANG only
    std::string dir{};                   // its working folder, writable by it, its own
    std::vector<std::string> readable{}; // more it may read: the program the batch built
    std::vector<std::string> writable{}; // more folders of the work folder it may change
    std::string stdinFile{};             // empty: /dev/null
    // The input typed line by line on a terminal, each line once the run
    // waits for it, its output on a terminal too (run_input_linux.h); a run
    // that waits for more than the input gives is stopped at once. Off: the
    // file is its standard input.
    bool typedInput = false;
    bool inputEnds = true; // typed input ends (EOF) after its last line; false: stays open
    // The processor time it gets once two runs before it in the batch ran
    // out of theirs (0: no shorter limit), and on Windows, where the job's
    // limit is the wall clock, the wall-clock time it then gets.
    int shortCpuMilliseconds = 0;
    int shortWallMilliseconds = 0;
    std::string stdoutFile{}; // its standard output, outside every run's folder
    std::string stderrFile{}; // empty: standard error is dropped
    Limits limits;
    bool stopOnFailure = false; // a build: skip the rest when it fails (Windows: the compiler)
    // Traced (ptrace) to read its peak address space as it exits. Off for a
    // program that must trace its own processes, as Wine's server does.
    bool watchMemory = true;
};

enum class Confinement { sandbox, limitsOnly, jobObject };

// A batch's sandbox started ahead of its batch, for its work folder
// (Linux): bubblewrap sets it up while the caller writes the batch's files
// there. Given to the batch (Batch::early), runBatch() runs the batch in
// it, or stops it and starts as usual when the batch needs more than it
// shows (files outside the work folder) or runs without the sandbox.
class EarlyStart;
// Null where it cannot help: on Windows, or where the sandbox is not used.
std::shared_ptr<EarlyStart> startEarly(const std::string &workDir);

struct Batch {
    std::string workDir{};               // a fresh folder of this batch
    std::vector<std::string> readable{}; // read-only for every run: the compiler's extra folders
    std::vector<Run> runs{};
    std::string executor{};              // the binary that runs the batch; empty: this program
    bool limitsOnly = false;             // run without the sandbox even when it is available
    std::shared_ptr<EarlyStart> early{}; // its sandbox, started ahead (startEarly)
    // Called with each run's outcome as soon as it is known, in order, and
    // before runBatch returns (so a report can show each case as it ends).
    std::function<void(size_t index, const Outcome &outcome)> onOutcome{};
    // Windows: the seconds without processor use after which a run is
    // stopped as waiting for a key, given how many runs were stopped so
    // before (0 or none: never). Asked before each run, so that it sees
    // what the build's outcome told.
    std::function<double(int stoppedSoFar)> idleStopSeconds{};
};

// Runs every run of the batch, one after another, confined, each outcome
// given to onOutcome as it is known (*used says how the runs were
// confined). Every process a run leaves behind is killed before the next
// one starts. Linux: inside one sandbox when it is available and otherwise
// with the limits alone (*why then holds the reason for noSandboxNotice);
// whether bubblewrap works is known from what the sandbox says before any
// run starts: when it cannot be set up and it has never worked in this
// process (no probe said so), the batch runs with the limits alone; once
// it has worked, a sandbox that fails is an error. The work folder becomes
// the checker's alone (0700, its files the owner's only). Windows: each run
// in a Job Object of the runner (the build in the compiler's own job);
// under Wine a run that never got going is tried once more. False when the
// batch could not be run (*why says why); outcomes are then missing.
bool runBatch(const Batch &batch, std::vector<Outcome> *outcomes, Confinement *used,
              std::string *why);

// The texts the checker shows, in UTF-8 whatever the execution charset.
inline const char *utf8(const char8_t *text) noexcept
{
    return reinterpret_cast<const char *>(text);
}
// One line for a batch that ran with the limits alone; `why` says why the
// sandbox could not be used.
std::string noSandboxNotice(const std::string &why);
// Windows: what a Job Object does not confine.
inline const char *const kJobObjectNotice =
    utf8(u8"Windows 上的作业对象只限制内存、进程数和时间，不隔离文件和网络");

namespace runlimits {
// The most memory one program's check may take (its build at its limit,
// what it keeps besides), for as many checks at once as the free memory
// holds.
long long memoryPerJob();
} // namespace runlimits

// The executor: the checker's main() calls executorMain first when
// isExecutorCall says the process was started to run a batch (never on
// Windows, where the runs need no executor).
bool isExecutorCall(int argc, char **argv);
int executorMain(int argc, char **argv);

// Whether the students' programs can run with all the confinement this
// system has (confinementReady): on Linux the sandbox, unless the teacher
// switched it off (*why then says why not, in Chinese); on Windows the job,
// always.
#ifdef _WIN32
bool confinementReady(std::string *why);

#else
// Whether bubblewrap can start a sandbox here, found out once for the
// process by a probe start before any student's program runs (safe from
// any thread). When not, *why says why in Chinese, with bwrap's own
// message. SELFCHECK_NO_SANDBOX=1 in the environment turns the sandbox off.
bool sandboxAvailable(std::string *why);

// Whether the teacher or student turned the sandbox off.
bool sandboxSwitchedOff();

// The bwrap command line up to the command to run: everything read-only
// but the system folders' files, `readable` and the work folder, which is
// writable; a private /tmp, /proc and a minimal /dev; no network.
std::vector<std::string> bwrapArguments(const std::string &workDir,
                                        const std::vector<std::string> &readable);

// Applies the limits to the calling process (a child just before exec).
// `otherProcesses` is how many processes of the same user the process
// limit must leave room for besides the run's own.
bool applyLimits(const Limits &limits, int otherProcesses);

inline bool confinementReady(std::string *why)
{
    return sandboxAvailable(why) || sandboxSwitchedOff();
}
#endif

} // namespace sandbox

#endif
