// A batch on Windows: every case runs through the runner's Job Object,
// which limits its memory, its processes and its time and kills what is
// left of it when the job is closed, and the build through the compiler's
// own job (compile.h). A job confines resources only: files and the
// network stay open to the program (kJobObjectNotice says so).
#include "checker/classify.h"
#include "checker/compile.h"
#include "checker/platform.h"
#include "checker/sandbox.h"

#include <cmath>

namespace sandbox {

namespace {

// The build: the compiler in its own job, its messages (with the note of a
// timeout) as its standard output.
Outcome build(const Run &run)
{
    selfcheck::Build built = selfcheck::runCompiler(run.argv);
    Outcome outcome;
    outcome.started = true;
    outcome.exitStatus = built.ok ? 0 : 1;
    outcome.memoryCounted = true; // as every run of a job
    selfcheck::writeFile(run.stdoutFile, built.output);
    if (!run.stderrFile.empty()) {
        selfcheck::writeFile(run.stderrFile, "");
    }
    return outcome;
}

int wholeSeconds(int milliseconds)
{
    return static_cast<int>(std::ceil(milliseconds / 1000.0));
}

} // namespace

std::shared_ptr<EarlyStart> startEarly(const std::string &)
{
    return nullptr; // each run's Job Object is made as it starts
}

bool runBatch(const Batch &batch, std::vector<Outcome> *outcomes, Confinement *used, std::string *)
{
    *used = Confinement::jobObject;
    outcomes->clear();
    bool wine = selfcheck::underWine();
    int timeouts = 0;
    int keyWaits = 0;
    for (size_t i = 0; i < batch.runs.size(); i++) {
        const Run &run = batch.runs[i];
        if (run.stopOnFailure) {
            outcomes->push_back(build(run));
            if (batch.onOutcome) {
                batch.onOutcome(i, outcomes->back());
            }
            if (outcomes->back().exitStatus != 0) {
                return true; // the rest is skipped
            }
            continue;
        }
        std::string input;
        if (!run.stdinFile.empty()) {
            selfcheck::readFile(run.stdinFile, &input);
        }
        runner::Setup setup;
        setup.folder = run.dir;
        setup.outputLimit = static_cast<size_t>(run.limits.outputBytes);
        setup.confine = true; // a Job Object with limits on memory, processes and time
        setup.arguments.assign(run.argv.begin() + 1, run.argv.end());
        bool cut = timeouts >= 2 && run.shortCpuMilliseconds > 0 &&
                   run.shortCpuMilliseconds < run.limits.cpuMilliseconds;
        setup.timeoutSeconds =
            wholeSeconds(cut ? run.shortWallMilliseconds : run.limits.wallMilliseconds);
        setup.idleStopSeconds = batch.idleStopSeconds ? batch.idleStopSeconds(keyWaits) : 0;
        runner::Result result = runner::runPath(run.argv[0], input, {}, setup);
        // Under Wine a program now and then never gets going; one more try
        // tells that from a program that really hangs. A program that used
        // the processor, or read its input, got going; once a case has timed
        // out even so, the program is the one that hangs, and once a run has
        // been stopped waiting for a key the others that do are not tried
        // again.
        bool waited = result.stoppedIdle && (result.inputRead > 0 || keyWaits > 0);
        if (wine && timeouts == 0 && result.timedOut && !result.outputLimited &&
            result.output.empty() && result.cpuSeconds < 0.5 && !waited) {
            result = runner::runPath(run.argv[0], input, {}, setup);
        }
        result.cutShort = cut && result.timedOut;
        timeouts += result.timedOut && !result.outputLimited ? 1 : 0;
        keyWaits += result.stoppedIdle ? 1 : 0;
        selfcheck::writeFile(run.stdoutFile, result.output);
        if (!run.stderrFile.empty()) {
            selfcheck::writeFile(run.stderrFile, result.errors);
        }
        selfcheck::Host windows;
        windows.windows = true;
        Outcome outcome = selfcheck::factsOf(result, windows);
        outcomes->push_back(outcome);
        if (batch.onOutcome) {
            batch.onOutcome(i, outcomes->back());
        }
    }
    return true;
}

// Never said here: every batch runs in jobs, none with the limits alone.
std::string noSandboxNotice(const std::string &why)
{
    return why;
}

bool confinementReady(std::string *)
{
    return true; // every run goes into a job
}

namespace runlimits {

long long memoryPerJob()
{
    return 1LL << 30; // the compiler's or a case's 512 MB, and the process
}

} // namespace runlimits

bool isExecutorCall(int, char **)
{
    return false;
}

int executorMain(int, char **)
{
    return 2;
}

} // namespace sandbox
