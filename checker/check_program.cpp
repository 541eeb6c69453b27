#include "check_program.h"

#include "checker/sandbox.h"
#include "embedded_headers.h"
#include "platform.h"
#include "text.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#ifndef _WIN32
#include "checker/workdir_linux.h"

#include <sys/stat.h>
#endif

namespace selfcheck {

namespace {

const size_t outputCap = 1u << 20;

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

std::string gbkText(const char *utf8)
{
    std::string gbk;
    utf8ToGbk(utf8, &gbk);
    return gbk;
}

// The rows of the host in the order they run: basic first.
std::vector<const harness::Case *> ordered(const std::vector<harness::Case> &rows, const Host &host,
                                           std::vector<harness::Tier> *tiers)
{
    std::vector<const harness::Case *> list;
    for (harness::Tier tier : {harness::Tier::basic, harness::Tier::robust}) {
        for (const harness::Case &row : rows) {
            if (tierOn(row, host) == tier) {
                list.push_back(&row);
                tiers->push_back(tier);
            }
        }
    }
    return list;
}

// The sandbox's limits name the cause themselves; the other ways a run can
// end (crash, timeouts, output) classify() already tells.
void noteLimitCause(const sandbox::Outcome &outcome, const sandbox::Limits &limits,
                    Verdict *verdict)
{
    const char *limit = sandbox::classify(outcome, limits);
    if (limit != nullptr &&
        (strcmp(limit, sandbox::kMemoryLimit) == 0 || strcmp(limit, sandbox::kProcessLimit) == 0 ||
         strcmp(limit, sandbox::kFileLimit) == 0)) {
        verdict->passed = false;
        verdict->cause = limit;
    }
}

#ifdef _WIN32

void runAll(const Target &target, const std::vector<harness::Case> &rows, const std::string &work,
            Report *report)
{
    report->confinementCode = "job-object";
    report->confinement = gbkText(sandbox::kJobObjectNotice);
    std::string program = target.file;
    if (target.source) {
        std::vector<std::string> command = target.command;
        Build result = runCompiler(command);
        if (!result.ok) {
            report->built = false;
            report->buildOutput = result.output;
            return;
        }
        program = work + separator() + target.name + ".exe";
    }
    harness::Setup setup;
    setup.timeoutSeconds = report->timeLimit;
    setup.outputLimit = outputCap;
    setup.confine = true; // a Job Object with limits on memory, processes and time
    bool wine = underWine();
    std::vector<harness::Tier> tiers;
    std::vector<const harness::Case *> list = ordered(rows, report->host, &tiers);
    for (size_t i = 0; i < list.size(); i++) {
        const harness::Case &row = *list[i];
        CaseRun run;
        run.row = &row;
        run.tier = tiers[i];
        run.result = harness::runPath(program, row.input, row.before, setup);
        // Under Wine a program now and then never gets going; one more try
        // tells that from a program that really hangs. A program that used
        // the processor got going.
        if (wine && run.result.timedOut && !run.result.outputLimited && run.result.output.empty() &&
            run.result.cpuSeconds < 0.5) {
            run.result = harness::runPath(program, row.input, row.before, setup);
        }
        run.verdict = classify(row, run.result, report->host);
        noteLimitCause(sandbox::outcomeOf(run.result), sandbox::jobLimits(), &run.verdict);
        report->runs.push_back(run);
    }
}

#else

std::string baseName(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The limits of a case: its time, the output cap, and memory, files and
// processes as the sandbox sets them. A program built with AddressSanitizer
// (the checker's own sanitizer build checks the project's programs) maps
// terabytes of shadow memory, so that build leaves the address space open.
sandbox::Limits caseLimits(int seconds)
{
    sandbox::Limits limits;
    limits.wallMilliseconds = seconds * 1000;
    limits.cpuSeconds = seconds;
    limits.outputBytes = static_cast<long long>(outputCap);
    // A course program opens a file or two; fewer open files also bound
    // what memfd files can hold where no cgroup counts them.
    limits.openFiles = 16;
#if defined(__SANITIZE_ADDRESS__)
    limits.addressSpace = 0;
#endif
    return limits;
}

// The compiler's: more time, memory and processes than a case.
sandbox::Limits buildLimits()
{
    sandbox::Limits limits;
    limits.wallMilliseconds = 120000;
    limits.cpuSeconds = 60;
    limits.addressSpace = 2048LL << 20;
    limits.fileSize = 256LL << 20;
    limits.openFiles = 256;
    limits.processes = 32;
#if defined(__SANITIZE_ADDRESS__)
    limits.addressSpace = 0; // the sanitized executor's own allocations between fork and exec
#endif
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
    return folder + "/" + std::to_string(index) + suffix;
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
        gbkText(sandbox::utf8(u8"内存只按地址空间限制（没有可用的 cgroup）：/tmp 和用例文件夹"
                              u8"有大小上限，memfd 文件受文件大小和打开文件数的限制，"
                              u8"但“内存超限”无法判定"));
    report->confinement += report->confinement.empty() ? notice : gbkText("；") + notice;
}

void runAll(const Target &target, const std::vector<harness::Case> &rows, const std::string &work,
            Report *report)
{
    sandbox::Batch batch;
    batch.workDir = work;
    // A checker running as root gives the runs an unprivileged user, who
    // must pass through the work folder to the program.
    chmod(work.c_str(), 0711);
    std::string io = work + "/io";
    mkdir(io.c_str(), 0755);
    std::string program = work + "/" + target.name;
    std::string bytes;
    if (!readFile(target.file, &bytes)) {
        throw std::runtime_error("cannot read " + target.file);
    }
    if (target.source) {
        // The source is copied in and built under its own name, so the
        // compiler's messages name the student's file and nothing else of
        // the machine is needed.
        std::string copy = baseName(target.file);
        writeFile(work + "/" + copy, bytes);
        sandbox::Run build;
        build.argv = target.command;
        for (std::string &word : build.argv) {
            word = word == target.file ? copy : word;
        }
        build.env = compilerEnvironment(work);
        build.dir = work;
        build.stdoutFile = io + "/build.out";
        build.stderrFile = io + "/build.err";
        build.limits = buildLimits();
        build.stopOnFailure = true;
        build.watchMemory = false;
        batch.runs.push_back(build);
    } else {
        writeFile(program, bytes);
        chmod(program.c_str(), 0755);
    }
    std::vector<harness::Tier> tiers;
    std::vector<const harness::Case *> list = ordered(rows, report->host, &tiers);
    for (size_t i = 0; i < list.size(); i++) {
        sandbox::Run run;
        run.argv = {program};
        run.dir = numbered(work, i, ".case");
        mkdir(run.dir.c_str(), 0755);
        harness::placeFiles(run.dir, list[i]->before);
        run.stdinFile = numbered(io, i, ".in");
        writeFile(run.stdinFile, list[i]->input);
        run.stdoutFile = numbered(io, i, ".out");
        run.stderrFile = numbered(io, i, ".err");
        run.limits = caseLimits(report->timeLimit);
        batch.runs.push_back(run);
    }
    std::vector<sandbox::Outcome> outcomes;
    sandbox::Confinement used = sandbox::Confinement::sandbox;
    std::string why;
    if (!sandbox::runBatch(batch, &outcomes, &used, &why)) {
        throw std::runtime_error(why);
    }
    if (used == sandbox::Confinement::sandbox) {
        report->confinementCode = "sandbox";
    } else {
        report->confinementCode = "limits-only";
        report->confinement = gbkText(sandbox::noSandboxNotice(why).c_str());
    }
    noteMemoryCounted(outcomes, report);
    size_t first = 0;
    if (target.source) {
        const sandbox::Outcome &built = outcomes[0];
        first = 1;
        if (!built.started || built.exitStatus != 0) {
            std::string output, errors;
            readFile(io + "/build.out", &output);
            readFile(io + "/build.err", &errors);
            report->built = false;
            report->buildOutput = output + errors;
            if (built.allocationFailed) {
                report->buildOutput += sandbox::utf8(u8"（编译用的内存超过了上限，被停止）\n");
            } else if (built.timedOut || built.cpuTimeUsedUp) {
                report->buildOutput += sandbox::utf8(u8"（编译超时，被停止）\n");
            } else if (!built.started) {
                report->buildOutput += built.error + "\n";
            }
            return;
        }
    }
    for (size_t i = 0; i < list.size(); i++) {
        const sandbox::Outcome &outcome = outcomes[first + i];
        const sandbox::Run &planned = batch.runs[first + i];
        CaseRun run;
        run.row = list[i];
        run.tier = tiers[i];
        harness::Result &result = run.result;
        readFile(planned.stdoutFile, &result.output);
        readFile(planned.stderrFile, &result.errors);
        result.signal = outcome.signal;
        result.status = outcome.signal != 0 ? 128 + outcome.signal : outcome.exitStatus;
        result.timedOut = outcome.timedOut || outcome.cpuTimeUsedUp || outcome.outputCapped;
        result.outputLimited = outcome.outputCapped;
        result.timeLimit = report->timeLimit;
        result.seconds = outcome.seconds;
        result.inputRead = outcome.inputOffset;
        result.files = harness::listFiles(planned.dir);
        run.verdict = classify(*run.row, result, report->host);
        noteLimitCause(outcome, planned.limits, &run.verdict);
        report->runs.push_back(run);
        sandbox::workdir::emptyFolder(planned.dir); // judged: nothing of it is kept
    }
}

#endif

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
    readFile(file, &text);
    report->hints = findHints(text);
    target.encoding = detectEncoding(text);
    std::string built = work + separator() + name + (report->host.windows ? ".exe" : "");
    target.command = compileCommand(file, built, includeFolder(work, target.encoding),
                                    target.encoding, report->host.windows);
    return target;
}

void runChecks(const Target &target, const std::vector<harness::Case> &rows,
               const std::string &work, Report *report)
{
    runAll(target, rows, work, report);
}

} // namespace selfcheck
