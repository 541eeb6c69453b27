/*
 * Turns a Report into one string of bytes and back, so that it can be rebuilt elsewhere.
 * encodeReport drives a Writer and decodeReport a Reader through the same layout templates, so
 * both sides agree on the order of the fields. The loop over the runs is the exception: its lambda
 * is written once in each function, and the two must be changed together. Cases are not sent but
 * named by their place in `rows`, so both sides need the same rows in the same order.
 */
#include "report_wire.h"

#include <cstdio>
#include <cstdlib>

namespace selfcheck {

namespace {

// Each field is its length in decimal, a colon and its bytes; numbers are
// written as decimal text in the same way. The Writer and the Reader take
// the same calls, so that the layout below is written once for both
// directions.
class Writer {
  public:
    void field(const std::string &bytes)
    {
        // "hello" becomes "5:hello" and the number 42 becomes "2:42". As the length comes first,
        // the bytes may hold colons, newlines or zeros without escaping.
        out_ += std::to_string(bytes.size()) + ":" + bytes;
    }
    void field(long long value)
    {
        field(std::to_string(value));
    }
    void field(int value)
    {
        field(static_cast<long long>(value));
    }
    void field(size_t value)
    {
        // A size above the range of long long goes out as a negative number and is cast back by
        // the Reader: the highest size_t travels as -1.
        field(static_cast<long long>(value));
    }
    void field(bool value)
    {
        field(value ? 1LL : 0LL);
    }
    void field(const char *) = delete; // not a flag: a text is a std::string
    void field(double value)
    {
        char buffer[40];
        // Seventeen significant digits are enough for a double to come back exactly: 0.1 is
        // written as 0.10000000000000001.
        snprintf(buffer, sizeof buffer, "%.17g", value);
        field(std::string(buffer));
    }
    // A comma fold runs from left to right, so the fields go out in the order of the arguments.
    // The Reader's fields() depends on that.
    template <class... Value> void fields(const Value &...values)
    {
        (field(values), ...);
    }
    // An enumeration, by its number; `last` is its highest.
    template <class Enum> void choice(Enum value, Enum last)
    {
        // The Writer has no use for `last`; it takes it so that the layout templates can make the
        // same call on either class.
        static_cast<void>(last);
        field(static_cast<long long>(value));
    }
    // A list: its length, then each item through `each`.
    template <class Item, class Each> void list(const std::vector<Item> &items, Each each)
    {
        field(static_cast<long long>(items.size()));
        for (const Item &item : items) {
            each(item);
        }
    }
    std::string done()
    {
        // This empties the Writer, so it is called once, at the end.
        return std::move(out_);
    }

  private:
    std::string out_;
};

class Reader {
  public:
    // Only a reference is kept, so the string must outlive the Reader.
    explicit Reader(const std::string &bytes) : bytes_(bytes)
    {
    }
    void field(std::string &out)
    {
        size_t colon = bytes_.find(':', at_);
        // `ok_` never turns true again: after one bad field each later read fails too and leaves
        // its text alone, so callers may check once at the end. The limit of 19 digits keeps the
        // sum below from overflowing a 64-bit size_t.
        if (!ok_ || colon == std::string::npos || colon == at_ || colon - at_ > 19) {
            ok_ = false;
            return;
        }
        size_t length = 0;
        for (size_t i = at_; i < colon; i++) {
            if (bytes_[i] < '0' || bytes_[i] > '9') {
                ok_ = false;
                return;
            }
            length = length * 10 + static_cast<size_t>(bytes_[i] - '0');
        }
        // Comparing with the bytes that remain avoids adding to a length that could be huge. In
        // "5:hello" the colon is at 1, 7 - 1 - 1 = 5 bytes remain, and `at_` moves to 7.
        if (length > bytes_.size() - colon - 1) {
            ok_ = false;
            return;
        }
        out = bytes_.substr(colon + 1, length);
        at_ = colon + 1 + length;
    }
    void field(long long &value)
    {
        parsed(&value, [](const char *text, char **end) { return strtoll(text, end, 10); });
    }
    void field(int &value)
    {
        long long number = 0;
        field(number);
        value = static_cast<int>(number);
    }
    void field(size_t &value)
    {
        long long number = 0;
        field(number);
        value = static_cast<size_t>(number);
    }
    void field(bool &value)
    {
        long long number = 0;
        field(number);
        value = number != 0;
    }
    void field(double &value)
    {
        parsed(&value, [](const char *text, char **end) { return strtod(text, end); });
    }
    template <class... Value> void fields(Value &...values)
    {
        (field(values), ...);
    }
    template <class Enum> void choice(Enum &value, Enum last)
    {
        long long number = 0;
        field(number);
        // A number outside 0 to `last` fails the whole read. When an enumeration gains a higher
        // value, the `last` given in the layout must follow, or reports holding that value are
        // refused.
        ok_ = ok_ && number >= 0 && number <= static_cast<long long>(last);
        value = static_cast<Enum>(number);
    }
    // A count of items that follow, each at least one field long.
    template <class Item, class Each> void list(std::vector<Item> &items, Each each)
    {
        long long count = 0;
        field(count);
        // An item takes at least one byte, so a count above the size of the input cannot be
        // genuine. Refusing it here bounds the loop and the memory it can claim.
        if (count < 0 || static_cast<unsigned long long>(count) > bytes_.size()) {
            ok_ = false;
        }
        for (long long i = 0; i < count && ok_; i++) {
            Item item{};
            each(item);
            // Items are added to what the vector already holds, so it should be empty before
            // decoding.
            items.push_back(item);
        }
    }
    bool ok() const
    {
        return ok_;
    }
    bool atEnd() const
    {
        return at_ == bytes_.size();
    }

  private:
    // A number field, read with `parse` (strtoll, strtod), which must take
    // all of it.
    template <class Number, class Parse> void parsed(Number *value, Parse parse)
    {
        std::string digits;
        field(digits);
        char *end = nullptr;
        *value = 0;
        if (ok_ && !digits.empty()) {
            *value = parse(digits.c_str(), &end);
        }
        // `end` is still null when nothing was parsed; the two conditions before it keep it from
        // being read then. Text such as "12x" fails because parsing stops at the x.
        ok_ = ok_ && !digits.empty() && *end == '\0';
    }

    const std::string &bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

// The Reader wants exactly this text first. If the layout changes and this does not, an old report
// is refused only when its fields happen not to fit.
const char *const kMagic = "selfcheck-report-1";

// The layout of a report, for a Writer (R a const Report) and a Reader.
template <class Wire, class R> void resultFields(Wire &wire, R &result)
{
    // The order here is the format itself, since no names are written. A member added, moved or
    // removed changes both directions at once.
    wire.fields(result.output, result.errors, result.status, result.signal, result.timedOut,
                result.outputLimited, result.timeLimit, result.seconds, result.cpuSeconds,
                result.inputRead, result.waitingForInput, result.waitingKnown);
    wire.list(result.inputPlaces, [&](auto &place) { wire.field(place); });
    wire.fields(result.cutShort, result.memoryLimited, result.processLimited, result.cpuLimited,
                result.stoppedIdle, result.startError);
}

// V is a const Verdict when writing and a plain one when reading; the `auto &` of the lambdas
// follows it in the same way.
template <class Wire, class V> void verdictFields(Wire &wire, V &verdict)
{
    wire.fields(verdict.passed, verdict.cause);
    wire.list(verdict.notes, [&](auto &note) { wire.field(note); });
    wire.list(verdict.files, [&](auto &problem) {
        wire.choice(problem.kind, FileProblem::OtherKind);
        wire.fields(problem.name, problem.expected, problem.actual, problem.actualSize,
                    problem.offset);
    });
    wire.fields(verdict.judged, verdict.actualUtf8);
}

// Everything but the runs.
template <class Wire, class R> void reportFields(Wire &wire, R &report)
{
    auto &hints = report.hints;
    // Members not listed in this function, such as onCase and keepFiles, are not carried; a
    // decoded Report keeps the values it had.
    wire.fields(report.program, report.host.windows, report.timeLimit, hints.voidMain, hints.pause,
                hints.getch, hints.imported, hints.kbhit, hints.system);
    wire.list(hints.runtimeDlls, [&](auto &dll) { wire.field(dll); });
    wire.list(hints.warnings,
              [&](auto &warning) { wire.fields(warning.code, warning.line, warning.message); });
    auto &limits = report.limits;
    wire.fields(limits.wallMilliseconds, limits.cpuSeconds, limits.addressSpace, limits.fileSize,
                limits.openFiles, limits.processes, limits.outputBytes);
    wire.fields(report.built, report.buildOutput, report.confinementCode, report.confinement,
                report.memoryCounted);
}

} // namespace

std::string encodeReport(const Report &report, const std::vector<cases::Case> &rows)
{
    Writer out;
    out.field(std::string(kMagic));
    reportFields(out, report);
    out.list(report.runs, [&](const CaseRun &run) {
        // The row by its place in the rows and its name, which must match.
        long long index = run.row == nullptr ? -1 : static_cast<long long>(run.row - rows.data());
        out.fields(index, run.row == nullptr ? std::string() : run.row->name);
        out.choice(run.tier, cases::Tier::robust);
        resultFields(out, run.result);
        verdictFields(out, run.verdict);
    });
    return out.done();
}

bool decodeReport(const std::string &bytes, const std::vector<cases::Case> &rows, Report *report)
{
    Reader in(bytes);
    std::string magic;
    in.field(magic);
    // Checked before the rest, so bytes of another kind leave *report untouched. Failures found
    // later return false with *report partly filled.
    if (!in.ok() || magic != kMagic) {
        return false;
    }
    reportFields(in, *report);
    bool known = true;
    in.list(report->runs, [&](CaseRun &run) {
        long long index = -1;
        std::string name;
        in.fields(index, name);
        // The name guards against rows that differ between the two sides: index 3 is accepted only
        // if row 3 exists and has the name that was sent. An index of -1 is refused as well.
        known = known && index >= 0 && static_cast<size_t>(index) < rows.size() &&
                rows[static_cast<size_t>(index)].name == name;
        // `known` stays false after the first mismatch, so later runs get no row either. The
        // pointer leads into the caller's `rows`, which must stay in place as long as the report
        // is used.
        run.row = known ? &rows[static_cast<size_t>(index)] : nullptr;
        in.choice(run.tier, cases::Tier::robust);
        resultFields(in, run.result);
        verdictFields(in, run.verdict);
    });
    // Bytes left over mean that the two sides disagree on the layout, so they fail the decoding
    // even if each field could be read.
    return known && in.ok() && in.atEnd();
}

} // namespace selfcheck
