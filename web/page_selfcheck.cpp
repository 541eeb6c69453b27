// The self-check in the page (自测): the checker's own judge, report and
// case tables, built by emscripten from copies of their sources whose
// literals gbk_literals has written as GBK (the checker's texts and the
// cases' expected outputs are GBK bytes, as g++ -fexec-charset=GBK stores
// them); this file's own literals are GBK the same way. The page runs each
// case with the student's program compiled in the page (selftest.js,
// worker.js) and hands over what the run did; the verdicts, the
// terminal's text and the JSON are made here, as ./selfcheck makes them.
//
// A check: selfcheck_begin(program, source) gives the number of cases
// (basic ones first, as the native check runs them) or -1, and
// selfcheck_header() the terminal's first lines; selfcheck_case(i) what
// the page needs to run case i (JSON, bytes in hex); selfcheck_wall(i) its
// time limit, just before it runs; selfcheck_result, selfcheck_place and
// selfcheck_file what the run did; selfcheck_judge(i) judges it and
// returns its lines in the terminal; then selfcheck_summary() the rest of
// the terminal's text and selfcheck_json() the JSON of ./selfcheck --json.
// selfcheck_build_failed(messages) stands for the cases when the source did
// not compile. Texts in and out are UTF-8 (the terminal's with the marks ✓
// and ✗), and a returned text stays valid until the next call.
#include "cases/cases.h"
#include "checker/classify.h"
#include "checker/compile.h"
#include "checker/console.h"
#include "checker/exe_habits.h"
#include "checker/report.h"
#include "checker/text.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using selfcheck::CaseRun;
using selfcheck::Report;

// The limits of a case, as check_program.cpp makes them natively, from
// cases::caseSeconds and cases::shortCaseSeconds. The page has no
// processor time of a run: it stops a run at the native wall-clock limit,
// twice the processor time and a second more, cut in proportion with the
// shorter limit.
const int kTimeLimit = 10; // the native check's limit of any case, seconds
const size_t kOutputCap = 1u << 20;
const size_t kShownFileBytes = 64u << 10;
const size_t kListedEntries = 1000;
// The page's own limits: a compiled program gets at most 512 MB of memory
// (compiler.js), a file at most 64 MB (worker.js).
const long long kMemoryLimit = 512LL << 20;
const long long kFileLimit = 64LL << 20;
// Typed input, given as the native check gives it (run_input_linux.cpp):
// a line at a time, at most 4096 bytes an entry, and past the first 200
// lines in pieces that fill an entry.
const size_t kTypedLines = 200;
const size_t kEntryBytes = 4096;

struct Planned {
    sandbox::Limits limits;
    int shortCpuMilliseconds = 0;
    bool cut = false;
    sandbox::Outcome facts;
};

struct Check {
    Report report;
    std::vector<const cases::Case *> rows;
    std::vector<cases::Tier> tiers;
    std::vector<Planned> planned;
    std::vector<runner::Result> results;
    int timeouts = 0;
    bool headed[2] = {false, false};
};

Check check;
std::string answer;

// The terminal's text: UTF-8, with the marks ✓ and ✗.
class Terminal {
  public:
    Terminal() : console(&text, true)
    {
    }
    selfcheck::Console console;
    std::string text;
};

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        unsigned char u = static_cast<unsigned char>(c);
        out += digits[u >> 4];
        out += digits[u & 15];
    }
    return out;
}

Planned plan(const cases::Case &row)
{
    Planned planned;
    double cpu = std::min(cases::caseSeconds(row), double(kTimeLimit));
    planned.limits.cpuMilliseconds = static_cast<int>(cpu * 1000);
    planned.limits.cpuSeconds = static_cast<int>(std::ceil(cpu)) + 1;
    planned.limits.wallMilliseconds =
        static_cast<int>(std::min(2 * cpu + 1, double(kTimeLimit)) * 1000);
    planned.limits.outputBytes = static_cast<long long>(kOutputCap);
    planned.limits.addressSpace = kMemoryLimit;
    planned.limits.fileSize = kFileLimit;
    planned.limits.processes = 0; // one program, no processes of its own
    planned.shortCpuMilliseconds = static_cast<int>(cases::shortCaseSeconds(row) * 1000);
    return planned;
}

// The entries the input is typed in, with the number of lines that start
// in each.
void inputEntries(const std::string &bytes, std::vector<std::string> *entries,
                  std::vector<int> *linesIn)
{
    size_t start = 0;
    size_t lineCount = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        bool piece = lineCount > kTypedLines && !entries->empty() &&
                     entries->back().size() + (end - start) <= kEntryBytes;
        if (piece) {
            entries->back() += bytes.substr(start, end - start);
            linesIn->back()++;
        } else {
            for (size_t part = start; part < end; part += kEntryBytes) {
                entries->push_back(bytes.substr(part, std::min(kEntryBytes, end - part)));
                linesIn->push_back(part == start ? 1 : 0);
            }
        }
        lineCount++;
        start = end;
    }
}

const char *kindName(cases::Entry::Kind kind)
{
    switch (kind) {
    case cases::Entry::Directory:
        return "directory";
    case cases::Entry::Link:
        return "link";
    case cases::Entry::Fifo:
        return "fifo";
    default:
        return "file";
    }
}

bool valid(int index)
{
    return index >= 0 && static_cast<size_t>(index) < check.rows.size();
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int selfcheck_begin(const char *program, const char *source)
{
    check = Check{};
    const std::vector<cases::Case> *rows = cases::casesFor(program);
    if (rows == nullptr) {
        return -1;
    }
    Report &report = check.report;
    report.program = program;
    report.timeLimit = kTimeLimit;
    report.hints = selfcheck::findHints(source);
    report.confinementCode = "browser";
    report.confinement = "在浏览器里运行：程序在这一页的 Worker 里，只受 Worker 的内存（512 MB）"
                         "和时间的限制，没有沙箱的其他限制";
    for (cases::Tier tier : {cases::Tier::basic, cases::Tier::robust}) {
        for (const cases::Case &row : *rows) {
            if (selfcheck::tierOn(row, report.host) == tier) {
                check.rows.push_back(&row);
                check.tiers.push_back(tier);
                check.planned.push_back(plan(row));
            }
        }
    }
    report.limits = plan(cases::Case{}).limits; // the sizes the explanations quote
    check.results.resize(check.rows.size());
    return static_cast<int>(check.rows.size());
}

// {"name", "entries": [hex...], "lines": [count...], "ends", "files":
// [[hex name, kind, hex bytes]...], "wanted": [hex name...], "keep": bytes
// kept of a wanted file, "others": entries listed besides the wanted}
EMSCRIPTEN_KEEPALIVE const char *selfcheck_case(int index)
{
    answer.clear();
    if (!valid(index)) {
        return "";
    }
    const cases::Case &row = *check.rows[static_cast<size_t>(index)];
    std::vector<std::string> entries;
    std::vector<int> linesIn;
    inputEntries(row.input, &entries, &linesIn);
    answer = "{\"name\":\"" + hex(row.name) + "\",\"entries\":[";
    for (size_t i = 0; i < entries.size(); i++) {
        answer += (i > 0 ? ",\"" : "\"") + hex(entries[i]) + "\"";
    }
    answer += "],\"lines\":[";
    for (size_t i = 0; i < linesIn.size(); i++) {
        answer += (i > 0 ? "," : "") + std::to_string(linesIn[i]);
    }
    answer += std::string("],\"ends\":") + (row.inputEnds ? "true" : "false") + ",\"files\":[";
    bool first = true;
    for (const auto &[name, entry] : row.before) {
        answer += std::string(first ? "" : ",") + "[\"" + hex(name) + "\",\"" +
                  kindName(entry.kind) + "\",\"" + hex(entry.bytes) + "\"]";
        first = false;
    }
    answer += "],\"wanted\":[";
    size_t longest = 0;
    first = true;
    for (const auto &[name, entry] : row.after) {
        answer += std::string(first ? "\"" : ",\"") + hex(name) + "\"";
        first = false;
        longest = std::max(longest, entry.bytes.size());
    }
    answer += "],\"keep\":" + std::to_string(longest + 1 + kShownFileBytes) +
              ",\"others\":" + std::to_string(kListedEntries) + "}";
    return answer.c_str();
}

// The wall-clock milliseconds case index may run: shorter once two cases
// before it ran out of their time (as the native executor cuts them).
EMSCRIPTEN_KEEPALIVE int selfcheck_wall(int index)
{
    if (!valid(index)) {
        return 0;
    }
    Planned &planned = check.planned[static_cast<size_t>(index)];
    sandbox::Limits &limits = planned.limits;
    planned.cut = check.timeouts >= 2 && planned.shortCpuMilliseconds < limits.cpuMilliseconds;
    if (planned.cut) {
        limits.wallMilliseconds =
            static_cast<int>(static_cast<long long>(limits.wallMilliseconds) *
                             planned.shortCpuMilliseconds / limits.cpuMilliseconds);
        limits.cpuMilliseconds = planned.shortCpuMilliseconds;
    }
    return limits.wallMilliseconds;
}

// What the run did: its standard output (at most the cap), its exit status
// or the signal its trap stands for, whether it was stopped at the time
// limit, for its output, or waiting for input beyond the case's, its
// seconds, the bytes of input it took, whether a write went past the file
// size limit, and the memory it had at the end (wasm memory only grows).
EMSCRIPTEN_KEEPALIVE void selfcheck_result(int index, const char *output, size_t size, int status,
                                           int signal, int timedOut, int outputLimited, int waiting,
                                           double seconds, double inputRead, int fileLimit,
                                           double memory)
{
    if (!valid(index)) {
        return;
    }
    size_t i = static_cast<size_t>(index);
    Planned &planned = check.planned[i];
    sandbox::Outcome &facts = planned.facts;
    facts = sandbox::Outcome{};
    facts.started = true;
    bool stopped = timedOut != 0 || outputLimited != 0 || waiting != 0;
    facts.timedOut = (timedOut != 0 || waiting != 0) && outputLimited == 0;
    facts.outputCapped = outputLimited != 0;
    facts.waitingForInput = waiting != 0;
    facts.waitingKnown = true;
    facts.signal = stopped ? 0 : signal;
    facts.exitStatus = stopped || signal != 0 ? -1 : status;
    facts.fileSizeSignal = fileLimit != 0;
    facts.peakMemory = static_cast<long long>(memory);
    facts.seconds = seconds;
    facts.cutShort = planned.cut;
    facts.inputOffset = static_cast<long long>(inputRead);
    runner::Result &result = check.results[i];
    result = runner::Result{};
    result.output.assign(output, std::min(size, kOutputCap));
    result.signal = facts.signal;
    result.status = facts.signal != 0 ? 128 + facts.signal : facts.exitStatus;
    result.timedOut = facts.timedOut || facts.outputCapped;
    result.outputLimited = facts.outputCapped;
    result.timeLimit = static_cast<int>(std::ceil(planned.limits.cpuMilliseconds / 1000.0));
    result.seconds = seconds;
    result.inputRead = facts.inputOffset;
    result.waitingForInput = facts.waitingForInput;
    result.waitingKnown = true;
    result.cutShort = planned.cut;
    check.timeouts += facts.timedOut && !facts.waitingForInput && !facts.outputCapped ? 1 : 0;
}

// The output offset at which the next typed line was given.
EMSCRIPTEN_KEEPALIVE void selfcheck_place(int index, double offset)
{
    if (valid(index)) {
        check.results[static_cast<size_t>(index)].inputPlaces.push_back(
            static_cast<long long>(offset));
        check.planned[static_cast<size_t>(index)].facts.inputPlaces.push_back(
            static_cast<long long>(offset));
    }
}

// An entry the run left in its folder: kind 0 a file, 1 a directory; bytes
// its first bytes (those the page keeps of it), size its whole length.
EMSCRIPTEN_KEEPALIVE void selfcheck_file(int index, const char *name, size_t nameSize, int kind,
                                         const char *bytes, size_t size, double wholeSize)
{
    if (!valid(index)) {
        return;
    }
    cases::Entry entry = kind == 1 ? cases::directory() : cases::Entry(std::string(bytes, size));
    if (kind != 1 && static_cast<double>(size) < wholeSize) {
        entry.size = static_cast<long long>(wholeSize);
    }
    check.results[static_cast<size_t>(index)].files[std::string(name, nameSize)] = entry;
}

// Judges case index and returns what the terminal shows of it: the heading
// of its tier before its first case, the confinement's notice before the
// first case of all, and the case's line.
EMSCRIPTEN_KEEPALIVE const char *selfcheck_judge(int index)
{
    answer.clear();
    if (!valid(index)) {
        return "";
    }
    size_t i = static_cast<size_t>(index);
    CaseRun run;
    run.row = check.rows[i];
    run.tier = check.tiers[i];
    run.result = check.results[i];
    run.verdict = selfcheck::judge(*run.row, run.result, check.planned[i].facts,
                                   check.planned[i].limits, check.report.host);
    run.result.files.clear(); // the verdict holds what differs
    check.report.runs.push_back(run);
    Terminal terminal;
    if (check.report.runs.size() == 1) {
        terminal.console.text(check.report.confinement + "\n");
    }
    // The tier's heading, as main.cpp prints it.
    size_t tier = run.tier == cases::Tier::basic ? 0 : 1;
    if (!check.headed[tier]) {
        terminal.console.text(tier == 0
                                  ? "\n基本用例（决定结论）：\n"
                                  : "\n健壮用例（本项目对错误输入和文件故障的处理，只作参考）：\n");
        check.headed[tier] = true;
    }
    selfcheck::printCase(terminal.console, check.report, check.report.runs.back());
    answer = terminal.text;
    return answer.c_str();
}

// The source did not compile: the compiler's messages (UTF-8).
EMSCRIPTEN_KEEPALIVE void selfcheck_build_failed(const char *messages)
{
    check.report.built = false;
    check.report.buildOutput = selfcheck::visibleControls(messages);
    check.report.runs.clear();
}

// The lines about the source before the cases, as ./selfcheck prints them.
EMSCRIPTEN_KEEPALIVE const char *selfcheck_header()
{
    Terminal terminal;
    terminal.console.text("自测 " + check.report.program + "：这一页上的源代码\n");
    for (const selfcheck::SourceWarning &warning : check.report.hints.warnings) {
        terminal.console.text(selfcheck::warningLine(warning) + "\n");
    }
    answer = terminal.text;
    return answer.c_str();
}

// What the terminal shows after the cases: the failed cases by cause with
// their details, the hints, the counts and the conclusion.
EMSCRIPTEN_KEEPALIVE const char *selfcheck_summary()
{
    Terminal terminal;
    const Report &report = check.report;
    if (!report.built) {
        selfcheck::printBuildFailure(terminal.console, report);
    } else {
        for (const std::string &line : selfcheck::habitLines(report)) {
            terminal.console.text(line + "\n");
        }
        selfcheck::printFailures(terminal.console, report);
        selfcheck::printSummary(terminal.console, report);
    }
    answer = terminal.text;
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char *selfcheck_json()
{
    answer = selfcheck::jsonReport(check.report);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int selfcheck_exit_status()
{
    return check.report.exitStatus();
}

} // extern "C"
