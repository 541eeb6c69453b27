#include "report_wire.h"

#include <cstdio>
#include <cstdlib>

namespace selfcheck {

namespace {

// Each field is its length in decimal, a colon and its bytes; numbers are
// written as decimal text in the same way.
class Writer {
  public:
    void text(const std::string &bytes)
    {
        out_ += std::to_string(bytes.size()) + ":" + bytes;
    }
    void number(long long value)
    {
        text(std::to_string(value));
    }
    void flag(bool value)
    {
        number(value ? 1 : 0);
    }
    void real(double value)
    {
        char buffer[40];
        snprintf(buffer, sizeof buffer, "%.17g", value);
        text(buffer);
    }
    std::string done()
    {
        return std::move(out_);
    }

  private:
    std::string out_;
};

class Reader {
  public:
    explicit Reader(const std::string &bytes) : bytes_(bytes)
    {
    }
    bool text(std::string *out)
    {
        size_t colon = bytes_.find(':', at_);
        if (!ok_ || colon == std::string::npos || colon == at_ || colon - at_ > 19) {
            return ok_ = false;
        }
        size_t length = 0;
        for (size_t i = at_; i < colon; i++) {
            if (bytes_[i] < '0' || bytes_[i] > '9') {
                return ok_ = false;
            }
            length = length * 10 + static_cast<size_t>(bytes_[i] - '0');
        }
        if (length > bytes_.size() - colon - 1) {
            return ok_ = false;
        }
        *out = bytes_.substr(colon + 1, length);
        at_ = colon + 1 + length;
        return true;
    }
    long long number()
    {
        std::string digits;
        if (!text(&digits) || digits.empty()) {
            ok_ = false;
            return 0;
        }
        char *end = nullptr;
        long long value = strtoll(digits.c_str(), &end, 10);
        ok_ = ok_ && *end == '\0';
        return value;
    }
    bool flag()
    {
        return number() != 0;
    }
    double real()
    {
        std::string digits;
        if (!text(&digits) || digits.empty()) {
            ok_ = false;
            return 0;
        }
        char *end = nullptr;
        double value = strtod(digits.c_str(), &end);
        ok_ = ok_ && *end == '\0';
        return value;
    }
    // A count of items that follow, each at least one field long.
    size_t count()
    {
        long long value = number();
        if (value < 0 || static_cast<unsigned long long>(value) > bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<size_t>(value);
    }
    bool ok() const
    {
        return ok_;
    }
    bool atEnd() const
    {
        return at_ == bytes_.size();
    }
    void fail()
    {
        ok_ = false;
    }

  private:
    const std::string &bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

const char *const kMagic = "selfcheck-report-1";

void writeResult(Writer &out, const runner::Result &result)
{
    out.text(result.output);
    out.text(result.errors);
    out.number(result.status);
    out.number(result.signal);
    out.flag(result.timedOut);
    out.flag(result.outputLimited);
    out.number(result.timeLimit);
    out.real(result.seconds);
    out.real(result.cpuSeconds);
    out.number(result.inputRead);
    out.flag(result.waitingForInput);
    out.flag(result.waitingKnown);
    out.number(static_cast<long long>(result.inputPlaces.size()));
    for (long long place : result.inputPlaces) {
        out.number(place);
    }
    out.flag(result.cutShort);
    out.flag(result.memoryLimited);
    out.flag(result.processLimited);
    out.flag(result.cpuLimited);
    out.flag(result.stoppedIdle);
    out.number(result.startError);
}

void readResult(Reader &in, runner::Result *result)
{
    in.text(&result->output);
    in.text(&result->errors);
    result->status = static_cast<int>(in.number());
    result->signal = static_cast<int>(in.number());
    result->timedOut = in.flag();
    result->outputLimited = in.flag();
    result->timeLimit = static_cast<int>(in.number());
    result->seconds = in.real();
    result->cpuSeconds = in.real();
    result->inputRead = in.number();
    result->waitingForInput = in.flag();
    result->waitingKnown = in.flag();
    for (size_t i = 0, n = in.count(); i < n && in.ok(); i++) {
        result->inputPlaces.push_back(in.number());
    }
    result->cutShort = in.flag();
    result->memoryLimited = in.flag();
    result->processLimited = in.flag();
    result->cpuLimited = in.flag();
    result->stoppedIdle = in.flag();
    result->startError = static_cast<int>(in.number());
}

void writeVerdict(Writer &out, const Verdict &verdict)
{
    out.flag(verdict.passed);
    out.text(verdict.cause);
    out.number(static_cast<long long>(verdict.notes.size()));
    for (const std::string &note : verdict.notes) {
        out.text(note);
    }
    out.number(static_cast<long long>(verdict.files.size()));
    for (const FileProblem &problem : verdict.files) {
        out.number(problem.kind);
        out.text(problem.name);
        out.text(problem.expected);
        out.text(problem.actual);
        out.number(problem.actualSize);
        out.number(static_cast<long long>(problem.offset));
    }
    out.text(verdict.judged);
    out.flag(verdict.actualUtf8);
}

void readVerdict(Reader &in, Verdict *verdict)
{
    verdict->passed = in.flag();
    in.text(&verdict->cause);
    for (size_t i = 0, n = in.count(); i < n && in.ok(); i++) {
        std::string note;
        in.text(&note);
        verdict->notes.push_back(note);
    }
    for (size_t i = 0, n = in.count(); i < n && in.ok(); i++) {
        FileProblem problem;
        long long kind = in.number();
        if (kind < FileProblem::Missing || kind > FileProblem::OtherKind) {
            in.fail();
        }
        problem.kind = static_cast<FileProblem::Kind>(kind);
        in.text(&problem.name);
        in.text(&problem.expected);
        in.text(&problem.actual);
        problem.actualSize = in.number();
        problem.offset = static_cast<size_t>(in.number());
        verdict->files.push_back(problem);
    }
    in.text(&verdict->judged);
    verdict->actualUtf8 = in.flag();
}

} // namespace

std::string encodeReport(const Report &report, const std::vector<cases::Case> &rows)
{
    Writer out;
    out.text(kMagic);
    out.text(report.program);
    out.flag(report.host.windows);
    out.number(report.timeLimit);
    out.flag(report.hints.voidMain);
    out.flag(report.hints.pause);
    out.flag(report.hints.getch);
    out.flag(report.hints.imported);
    out.flag(report.hints.kbhit);
    out.flag(report.hints.system);
    out.number(static_cast<long long>(report.hints.runtimeDlls.size()));
    for (const std::string &dll : report.hints.runtimeDlls) {
        out.text(dll);
    }
    out.number(static_cast<long long>(report.hints.warnings.size()));
    for (const SourceWarning &warning : report.hints.warnings) {
        out.text(warning.code);
        out.number(warning.line);
        out.text(warning.message);
    }
    const sandbox::Limits &limits = report.limits;
    for (long long value : {static_cast<long long>(limits.wallMilliseconds),
                            static_cast<long long>(limits.cpuSeconds), limits.addressSpace,
                            limits.fileSize, static_cast<long long>(limits.openFiles),
                            static_cast<long long>(limits.processes), limits.outputBytes}) {
        out.number(value);
    }
    out.flag(report.built);
    out.text(report.buildOutput);
    out.text(report.confinementCode);
    out.text(report.confinement);
    out.flag(report.memoryCounted);
    out.number(static_cast<long long>(report.runs.size()));
    for (const CaseRun &run : report.runs) {
        // The row by its place in the rows and its name, which must match.
        long long index = run.row == nullptr ? -1 : static_cast<long long>(run.row - rows.data());
        out.number(index);
        out.text(run.row == nullptr ? "" : run.row->name);
        out.number(run.tier == cases::Tier::basic ? 0 : 1);
        writeResult(out, run.result);
        writeVerdict(out, run.verdict);
    }
    return out.done();
}

bool decodeReport(const std::string &bytes, const std::vector<cases::Case> &rows, Report *report)
{
    Reader in(bytes);
    std::string magic;
    if (!in.text(&magic) || magic != kMagic) {
        return false;
    }
    in.text(&report->program);
    report->host.windows = in.flag();
    report->timeLimit = static_cast<int>(in.number());
    report->hints.voidMain = in.flag();
    report->hints.pause = in.flag();
    report->hints.getch = in.flag();
    report->hints.imported = in.flag();
    report->hints.kbhit = in.flag();
    report->hints.system = in.flag();
    for (size_t i = 0, n = in.count(); i < n && in.ok(); i++) {
        std::string dll;
        in.text(&dll);
        report->hints.runtimeDlls.push_back(dll);
    }
    for (size_t i = 0, n = in.count(); i < n && in.ok(); i++) {
        SourceWarning warning;
        in.text(&warning.code);
        warning.line = static_cast<int>(in.number());
        in.text(&warning.message);
        report->hints.warnings.push_back(warning);
    }
    sandbox::Limits &limits = report->limits;
    limits.wallMilliseconds = static_cast<int>(in.number());
    limits.cpuSeconds = static_cast<int>(in.number());
    limits.addressSpace = in.number();
    limits.fileSize = in.number();
    limits.openFiles = static_cast<int>(in.number());
    limits.processes = static_cast<int>(in.number());
    limits.outputBytes = in.number();
    report->built = in.flag();
    in.text(&report->buildOutput);
    in.text(&report->confinementCode);
    in.text(&report->confinement);
    report->memoryCounted = in.flag();
    for (size_t i = 0, n = in.count(); i < n && in.ok(); i++) {
        CaseRun run;
        long long index = in.number();
        std::string name;
        in.text(&name);
        if (index < 0 || static_cast<size_t>(index) >= rows.size() ||
            rows[static_cast<size_t>(index)].name != name) {
            return false;
        }
        run.row = &rows[static_cast<size_t>(index)];
        run.tier = in.number() == 0 ? cases::Tier::basic : cases::Tier::robust;
        readResult(in, &run.result);
        readVerdict(in, &run.verdict);
        report->runs.push_back(run);
    }
    return in.ok() && in.atEnd();
}

} // namespace selfcheck
