#include "check_program.h"

#include "checker/sandbox.h"
#include "embedded_headers.h"
#include "exercise.h"
#include "exe_habits.h"
#include "platform.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace selfcheck {

namespace {

// Seconds a case may take at the most: the slowest case of the course's own
// programs (triangle_total's largest sum) takes 0.6 s on an idle machine and
// over 5 s on a busy one; a program started through Wine needs longer.
const int nativeTimeLimit = 10;
const int wineTimeLimit = 30;

const size_t outputCap = 1u << 20;
// A student's source: far beyond any of the course's, and read before the
// sandbox, so it is bounded.
const size_t sourceCap = 1u << 20;
// Bytes kept of a file a run leaves, beyond those the comparison needs (the
// expected file's length and one more), to show how it differs.
const size_t shownFileBytes = 64u << 10;
// The entries of a run's folder listed besides those the case expects.
const size_t listedEntries = 1000;

// The headers kept in this program (datafiles/student.h, common/), written
// into work/include, converted to GBK for a GBK source, since the compiler
// reads every file in the source's charset. The sandboxed compiler sees
// nothing of the machine's files but the system's.
std::string includeFolder(const std::string &work, SourceEncoding encoding)
{
    std::string folder = work + separator() + "include";
    for (size_t i = 0; i < embeddedHeaderCount; i++) {
        const EmbeddedFile &file = embeddedHeaders[i];
        std::string path = folder + separator() + file.path;
        for (char &c : path) {
            c = c == '/' ? separator() : c;
        }
        std::string bytes(file.bytes, file.size);
        std::string gbk;
        if (encoding == SourceEncoding::Gbk && utf8ToGbk(bytes, &gbk)) {
            bytes = gbk;
        }
        writeFile(path, bytes);
    }
    return folder;
}

// Reads the student's source, which must be a regular file within the cap.
std::string readSource(const std::string &file)
{
    std::string bytes;
    bool whole = false;
    if (!readFile(file, &bytes, sourceCap, &whole)) {
        throw std::runtime_error(sandbox::utf8(u8"源文件不是普通文件，或者读不出来：") + file);
    }
    if (!whole) {
        throw std::runtime_error(sandbox::utf8(u8"源文件大于 1 MB，没有检查：") + file);
    }
    return bytes;
}

// What a case's comparison needs of its folder: the files it expects, up to
// one byte beyond their length and some to show; of the others their kind
// and size.
runner::ListLimits listLimits(const cases::Case &row, bool keep)
{
    runner::ListLimits limits;
    if (keep) {
        // Every file's content; one of 1 MB may have been cut when it came back.
        limits.fileBytes = (size_t(1) << 20) - 1;
        limits.entries = listedEntries;
        return limits;
    }
    size_t longest = 0;
    for (const auto &[name, entry] : row.after) {
        limits.wanted.push_back(name);
        longest = std::max(longest, entry.bytes.size());
    }
    limits.fileBytes = longest + 1 + shownFileBytes;
    limits.entries = listedEntries;
    return limits;
}

// The rows of the host in the order they run: basic first.
std::vector<const cases::Case *> ordered(const std::vector<cases::Case> &rows, const Host &host,
                                         std::vector<cases::Tier> *tiers)
{
    std::vector<const cases::Case *> list;
    for (cases::Tier tier : {cases::Tier::basic, cases::Tier::robust}) {
        for (const cases::Case &row : rows) {
            if (tierOn(row, host) == tier) {
                list.push_back(&row);
                tiers->push_back(tier);
            }
        }
    }
    return list;
}

// The wall-clock seconds of a case on Windows, where the job's limit is
// whole seconds: twice the processor time and a second more, room for a
// busy machine, and under Wine a few seconds more for starting the program
// (one second once the cases keep timing out: the program is most likely
// looping by then).
int windowsSeconds(double cpu, bool wine, bool cut, int cap)
{
    int seconds = static_cast<int>(std::ceil(2 * cpu + 1)) + (wine ? (cut ? 1 : 4) : 0);
    return std::min(seconds, cap);
}

std::string baseName(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder the build writes the program into (prepareTarget's): inside
// the Linux sandbox a folder of its own, on Windows the work folder.
std::string buildFolder(const std::string &work)
{
    return kWindows ? work : work + separator() + "build";
}

// The limits of a case: its time, the output cap, and memory, files and
// processes as the sandbox sets them. A program built with AddressSanitizer
// (the checker's own sanitizer build checks the project's programs) maps
// terabytes of shadow memory, so that build, and the ThreadSanitizer build
// whose executor maps as much, leave the address space open.
// The time is processor time (cases::caseSeconds); the wall clock gets twice as
// much and a second more, room for a busy machine. `seconds`, the
// checker's overall limit, caps both. On Windows the job's limit is the
// wall clock (windowsSeconds).
sandbox::Limits caseLimits(const cases::Case &row, int seconds, int *shortMilliseconds,
                           int *shortWallMilliseconds)
{
    double cpu = std::min(cases::caseSeconds(row), double(seconds));
    sandbox::Limits limits;
    limits.cpuMilliseconds = static_cast<int>(cpu * 1000);
    limits.cpuSeconds = static_cast<int>(std::ceil(cpu)) + 1; // the kernel's limit, behind it
    limits.wallMilliseconds = static_cast<int>(std::min(2 * cpu + 1, double(seconds)) * 1000);
    limits.outputBytes = static_cast<long long>(outputCap);
    // A course program opens a file or two; fewer open files also bound
    // what memfd files can hold where no cgroup counts them.
    limits.openFiles = 16;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    limits.addressSpace = 0;
#endif
    *shortMilliseconds = static_cast<int>(cases::shortCaseSeconds(row) * 1000);
    *shortWallMilliseconds = 0;
    if (kWindows) {
        bool wine = underWine();
        limits.wallMilliseconds =
            windowsSeconds(cases::caseSeconds(row), wine, false, seconds) * 1000;
        *shortWallMilliseconds =
            windowsSeconds(cases::shortCaseSeconds(row), wine, true, seconds) * 1000;
    }
    return limits;
}

// The compiler's: more time, memory and processes than a case.
sandbox::Limits buildLimits()
{
    sandbox::Limits limits;
    limits.wallMilliseconds = buildTimeLimit * 1000;
    limits.cpuSeconds = 60;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    limits.addressSpace = 0; // the sanitized executor's own allocations between fork and exec
#else
    limits.addressSpace = 2048LL << 20;
#endif
    limits.fileSize = 256LL << 20;
    limits.openFiles = 256;
    limits.processes = 32;
    return limits;
}

// The student's environment for the compiler, for its messages' language.
std::vector<std::string> compilerEnvironment(const std::string &dir)
{
    std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + dir,
                                    "TMPDIR=/tmp"};
    for (const char *name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
        const char *value = getenv(name);
        if (value != nullptr) {
            env.push_back(std::string(name) + "=" + value);
        }
    }
    return env;
}

std::string numbered(const std::string &folder, size_t index, const char *suffix)
{
    return folder + separator() + std::to_string(index) + suffix;
}

// Where no cgroup counted a run's memory, the report says what holds.
void noteMemoryCounted(const std::vector<sandbox::Outcome> &outcomes, Report *report)
{
    for (const sandbox::Outcome &outcome : outcomes) {
        report->memoryCounted =
            report->memoryCounted && (outcome.memoryCounted || !outcome.started);
    }
    if (report->memoryCounted) {
        return;
    }
    std::string notice =
        gbkOf(sandbox::utf8(u8"内存只按地址空间限制（没有可用的 cgroup）：/tmp 和用例文件夹"
                            u8"有大小上限，memfd 文件受文件大小和打开文件数的限制，"
                            u8"但“内存超限”无法判定"));
    report->confinement += report->confinement.empty() ? notice : "；" + notice;
}

// How the runs were confined, for the report.
void noteConfinement(sandbox::Confinement used, const std::string &why, Report *report)
{
    if (used == sandbox::Confinement::jobObject) {
        report->confinementCode = "job-object";
        report->confinement = gbkOf(sandbox::kJobObjectNotice);
    } else if (used == sandbox::Confinement::sandbox) {
        report->confinementCode = "sandbox";
    } else {
        report->confinementCode = "limits-only";
        report->confinement = gbkOf(sandbox::noSandboxNotice(why));
    }
}

// What the runner saw of a run, from its outcome and its files.
runner::Result resultOf(const sandbox::Run &planned, const sandbox::Outcome &outcome,
                        const cases::Case &row, bool keepFiles)
{
    runner::Result result;
    readFile(planned.stdoutFile, &result.output, outputCap);
    readFile(planned.stderrFile, &result.errors, outputCap);
    result.signal = outcome.signal;
    result.status = outcome.signal != 0      ? 128 + outcome.signal
                    : outcome.exception != 0 ? static_cast<int>(outcome.exception)
                                             : outcome.exitStatus;
    result.timedOut = outcome.timedOut || outcome.cpuTimeUsedUp || outcome.outputCapped;
    result.outputLimited = outcome.outputCapped;
    // The limit the case was given: the processor time, on Windows the
    // wall clock.
    int given =
        kWindows
            ? (outcome.cutShort ? planned.shortWallMilliseconds : planned.limits.wallMilliseconds)
            : (outcome.cutShort ? planned.shortCpuMilliseconds : planned.limits.cpuMilliseconds);
    result.timeLimit = static_cast<int>(std::ceil(given / 1000.0));
    result.seconds = outcome.seconds;
    result.cpuSeconds = outcome.cpuSeconds;
    result.inputRead = outcome.inputOffset;
    result.waitingForInput = outcome.waitingForInput;
    result.waitingKnown = outcome.waitingKnown;
    result.inputPlaces = outcome.inputPlaces;
    result.cutShort = outcome.cutShort;
    result.processLimited = outcome.processLimitMessage;
    result.stoppedIdle = outcome.stoppedIdle;
    result.startError = outcome.startError;
    result.files = runner::listFiles(planned.dir, listLimits(row, keepFiles));
    return result;
}

// Builds the target (a source) and runs the rows, basic ones first, as one
// batch of the confinement; each case is judged (and shown) as soon as its
// outcome is in.
void runAll(const Target &target, const std::vector<cases::Case> &rows, const std::string &work,
            Report *report)
{
    sandbox::Batch batch;
    batch.workDir = work;
    // Its sandbox is set up while the cases' files are written.
    batch.early = sandbox::startEarly(work);
    std::string io = work + separator() + "io";
    makePrivateFolder(io);
    std::string buildDir = buildFolder(work);
    if (!kWindows) {
        makePrivateFolder(buildDir);
    }
    std::string program = buildDir + separator() + target.name + (kWindows ? ".exe" : "");
    if (target.source) {
        sandbox::Run build;
        build.argv = target.command;
        if (!kWindows) {
            // The source is copied in and built under its own name, so the
            // compiler's messages name the student's file and nothing else
            // of the machine is needed.
            std::string copy = baseName(target.file);
            writeFile(buildDir + "/" + copy, readSource(target.file));
            // A name such as "-Dx.cpp" would be an option.
            std::string operand = copy[0] == '-' ? "./" + copy : copy;
            for (std::string &word : build.argv) {
                word = word == target.file ? operand : word;
            }
        }
        build.env = compilerEnvironment(buildDir);
        build.dir = buildDir;
        build.stdoutFile = io + separator() + "build.out";
        build.stderrFile = io + separator() + "build.err";
        build.limits = buildLimits();
        build.stopOnFailure = true;
        build.watchMemory = false;
        batch.runs.push_back(build);
    } else if (kWindows) {
        program = target.file; // run where it is, beside the DLLs it may need
    } else {
        // Into the work folder, the only one the sandbox shows of the machine.
        std::string bytes;
        bool whole = false;
        if (!readFile(target.file, &bytes, kReadCap, &whole) || !whole) {
            throw std::runtime_error("cannot read " + target.file +
                                     " (a regular file of at most 64 MB)");
        }
        writeFile(program, bytes);
        makeExecutable(program);
    }
    std::vector<cases::Tier> tiers;
    std::vector<const cases::Case *> list = ordered(rows, report->host, &tiers);
    // The limits the explanations quote (sizes; the time is each case's own).
    int shortMilliseconds = 0, shortWallMilliseconds = 0;
    report->limits =
        caseLimits(cases::Case{}, report->timeLimit, &shortMilliseconds, &shortWallMilliseconds);
    for (size_t i = 0; i < list.size(); i++) {
        sandbox::Run run;
        run.argv = {program};
        run.readable = {program};
        run.dir = numbered(work, i, ".case");
        makePrivateFolder(run.dir);
        runner::placeFiles(run.dir, list[i]->before);
        run.stdinFile = numbered(io, i, ".in");
        writeFile(run.stdinFile, list[i]->input);
        run.stdoutFile = numbered(io, i, ".out");
        run.stderrFile = numbered(io, i, ".err");
        run.limits = caseLimits(*list[i], report->timeLimit, &run.shortCpuMilliseconds,
                                &run.shortWallMilliseconds);
        run.typedInput = true;
        run.inputEnds = list[i]->inputEnds;
        if (report->memoryLimit > 0 && run.limits.addressSpace > 0) {
            run.limits.addressSpace = report->memoryLimit; // an exercise's own limit
        }
        batch.runs.push_back(run);
    }
    // The build's outcome comes first.
    size_t first = target.source ? 1 : 0;
    bool buildFailed = false;
    size_t judged = 0;
    auto judgeCase = [&](size_t i, const sandbox::Outcome &outcome) {
        const sandbox::Run &planned = batch.runs[first + i];
        CaseRun run;
        run.row = list[i];
        run.tier = tiers[i];
        run.result = resultOf(planned, outcome, *run.row, report->keepFiles);
        run.verdict = judge(*run.row, run.result, outcome, planned.limits, report->host);
        noteHabitCause(*report, run, &run.verdict); // Windows: getch, abort, system("pause")
        if (!report->keepFiles) {
            run.result.files.clear(); // the verdict holds what differs
        }
        report->runs.push_back(run);
        emptyFolder(planned.dir); // judged: nothing of it is kept
        judged = i + 1;
        if (report->onCase) {
            report->onCase(report->runs.back());
        }
    };
    if (kWindows && !target.source) {
        readProgramHabits(program, report); // its imports: getch, system, DLLs
    }
    batch.onOutcome = [&](size_t index, const sandbox::Outcome &outcome) {
        if (index < first) {
            buildFailed = !outcome.started || outcome.exitStatus != 0;
            if (kWindows && !buildFailed) {
                readProgramHabits(program, report);
            }
        } else if (!buildFailed && index - first == judged) {
            judgeCase(index - first, outcome);
        }
    };
    batch.idleStopSeconds = [report](int stoppedSoFar) {
        return keyWaitSeconds(report->hints, stoppedSoFar);
    };
    // The job's notice holds before any case is shown; the sandbox's is
    // known once the batch has run.
    if (kWindows) {
        noteConfinement(sandbox::Confinement::jobObject, "", report);
    }
    std::vector<sandbox::Outcome> outcomes;
    sandbox::Confinement used = sandbox::Confinement::sandbox;
    std::string why;
    if (!sandbox::runBatch(batch, &outcomes, &used, &why)) {
        throw std::runtime_error(why);
    }
    noteConfinement(used, why, report);
    noteMemoryCounted(outcomes, report);
    if (target.source) {
        const sandbox::Outcome &built = outcomes[0];
        if (!built.started || built.exitStatus != 0) {
            std::string output, errors;
            readFile(io + separator() + "build.out", &output, outputCap);
            readFile(io + separator() + "build.err", &errors, outputCap);
            report->built = false;
            // The compiler quotes the source, whose bytes reach a terminal.
            report->buildOutput = visibleControls(output + errors);
            if (built.allocationFailed) {
                report->buildOutput += sandbox::utf8(u8"（编译用的内存超过了上限，被停止）\n");
            } else if (built.outputCapped) {
                report->buildOutput +=
                    sandbox::utf8(u8"\n（编译器的信息超过 1 MB，后面的部分没有保留）\n");
            } else if (built.timedOut || built.cpuTimeUsedUp) {
                report->buildOutput += sandbox::utf8(u8"（编译超时，被停止）\n");
            } else if (!built.started) {
                report->buildOutput += built.error + "\n";
            }
            report->runs.clear();
            return;
        }
    }
    for (size_t i = judged; i < list.size(); i++) {
        judgeCase(i, outcomes[first + i]);
    }
}

} // namespace

bool isSourceFile(const std::string &file)
{
    return endsWithNoCase(file, ".cpp") || endsWithNoCase(file, ".cc") ||
           endsWithNoCase(file, ".cxx") || endsWithNoCase(file, ".c");
}

Target prepareTarget(const std::string &name, const std::string &file, const std::string &work,
                     Report *report)
{
    Target target;
    target.name = name;
    target.file = file;
    target.source = isSourceFile(file);
    if (!target.source) {
        return target;
    }
    std::string text;
    try {
        text = readSource(file);
    } catch (const std::runtime_error &error) {
        // Nothing to build: the reason stands where a compiler's message would.
        report->built = false;
        report->buildOutput = std::string(error.what()) + "\n";
        return target;
    }
    report->hints = findHints(text);
    target.encoding = detectEncoding(text);
    const std::string folder = buildFolder(work);
    std::string built = folder + separator() + name + (report->host.windows ? ".exe" : "");
    target.command = compileCommand(file, built, includeFolder(folder, target.encoding),
                                    target.encoding, report->host.windows);
    return target;
}

int caseTimeLimit()
{
    return underWine() ? wineTimeLimit : nativeTimeLimit;
}

bool checkOne(const std::string &program, const std::string &file,
              const std::vector<cases::Case> &rows, Report *report,
              const std::function<void(const Target &)> &onPrepared)
{
    report->program = program;
    report->host.windows = kWindows;
    report->timeLimit = caseTimeLimit();
    prepareExerciseReport(program, report);
    std::string work = makeTemporaryFolder();
    if (work.empty()) {
        return false;
    }
    try {
        Target target = prepareTarget(program, absolutePath(file), work, report);
        if (onPrepared) {
            onPrepared(target);
        }
        if (report->built) { // else the source was refused
            runAll(target, rows, work, report);
        }
        applyExerciseRule(program, report);
    } catch (...) {
        removeFolder(work);
        throw;
    }
    removeFolder(work);
    return true;
}

} // namespace selfcheck
