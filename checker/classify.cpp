/*
 * Decides whether a run matched its case and, if not, names a single cause. A runner result is
 * first turned into facts about how the run ended; the judge then checks those facts, the console
 * output, the exit status and the files, in that order, and stops at the first step that fails. A
 * wrong output is explained by normalizing both texts in one way after another until they agree.
 * No state is kept between calls: the findings travel in the Verdict.
 */
#include "classify.h"

#include "cases/cases.h"
#include "text.h"

#include <functional>

namespace selfcheck {

namespace {

// Drops the CRs (one or more) before each LF.
std::string withoutCarriageReturns(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            // Looking back at what was already written catches a whole run of CRs: "a\r\r\n"
            // becomes "a\n". A CR with no LF after it stays.
            while (!out.empty() && out.back() == '\r') {
                out.pop_back();
            }
        }
        out += c;
    }
    return out;
}

// Drops the spaces just before each line end and at the end of the text.
std::string withoutTrailingSpaces(const std::string &text)
{
    std::string out;
    // Spaces are held back as a count and written only once another character of the same line
    // follows, so "a  b  \n" becomes "a  b\n". Those still pending when the text ends are never
    // written. Tabs count as ordinary characters.
    size_t pendingSpaces = 0;
    for (char c : text) {
        if (c == ' ') {
            pendingSpaces++;
            continue;
        }
        // CR ends a line here too, so that spaces before CR LF are dropped as well as those before
        // a bare LF.
        if (c != '\n' && c != '\r') {
            out.append(pendingSpaces, ' ');
        }
        pendingSpaces = 0;
        out += c;
    }
    return out;
}

// Drops the whole run of LFs and CRs at the end, blank last lines included; a text of nothing else
// becomes empty.
std::string withoutFinalNewlines(const std::string &text)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) {
        end--;
    }
    return text.substr(0, end);
}

// GBK's row A3 holds the full-width forms of ASCII 0x21 to 0x7E, and A1 A1
// is the full-width space: each becomes its half-width character.
std::string halfWidth(const std::string &text)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        // Stepping by whole characters keeps a trail byte of 0xA3 or 0xA1 from being taken for the
        // lead of the next character.
        size_t length = gbkCharLength(text, at);
        unsigned char lead = static_cast<unsigned char>(text[at]);
        unsigned char trail = length == 2 ? static_cast<unsigned char>(text[at + 1]) : 0;
        if (length == 2 && lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
            // The trail byte is the ASCII code plus 0x80: A3 B1 gives 0x31, the digit 1.
            out += static_cast<char>(trail - 0x80);
        } else if (length == 2 && lead == 0xA1 && trail == 0xA1) {
            out += ' ';
        } else {
            out.append(text, at, length);
        }
        at += length;
    }
    return out;
}

// Tells whether the suffix stands just before position end, which must lie within the text. The
// size test comes first because end - suffix.size() would wrap around for a short text.
bool endsWith(const std::string &text, size_t end, const std::string &suffix)
{
    return end >= suffix.size() && text.compare(end - suffix.size(), suffix.size(), suffix) == 0;
}

// A prompt ends in a colon or a question mark, full-width or not.
bool endsPrompt(const std::string &text, size_t end)
{
    return endsWith(text, end, "：") || endsWith(text, end, "？") || endsWith(text, end, ":") ||
           endsWith(text, end, "?");
}

// True when the actual output is the expected one with a line end after
// some prompts: the answer belongs on the prompt's line.
bool newlinesAfterPrompts(const std::string &expected, std::string actual)
{
    bool found = false;
    // Each round removes one line end from the local copy and compares again from the start. With
    // "n:5" expected and "n:\n5" printed, the texts differ at 2, right after the colon; the LF
    // goes and the next round finds them equal. Equality needs a round of its own, so at most 63
    // added line ends are recognized.
    for (int round = 0; round < 64; round++) {
        size_t at = firstDifference(expected, actual);
        if (at == expected.size() && at == actual.size()) {
            return found;
        }
        size_t newline = 0;
        if (actual.compare(at, 2, "\r\n") == 0) {
            newline = 2;
        } else if (actual.compare(at, 1, "\n") == 0) {
            newline = 1;
        }
        // The prompt is looked for in the expected text, whose bytes before this position are the
        // same as the actual ones.
        if (newline == 0 || !endsPrompt(expected, at)) {
            return false;
        }
        actual.erase(at, newline);
        found = true;
    }
    return false;
}

// The cause of a difference in the console output; the exit status and
// files are not looked at. Only a program that reads input has prompts.
std::string outputCause(const std::string &expected, const std::string &actual, bool prompts)
{
    using Transform = std::function<std::string(const std::string &)>;
    // The first entry that makes the texts equal names the cause, so the order matters. Each
    // transform is applied alone to the untouched texts: a trailing space on one line and a
    // full-width digit on another are explained by neither.
    const std::pair<const char *, Transform> explanations[] = {
        {causeLineEnding, withoutCarriageReturns},
        {causeTrailingSpace, withoutTrailingSpaces},
        {causeFinalNewline, withoutFinalNewlines},
        {causePunctuationWidth, halfWidth},
    };
    for (const auto &[cause, transform] : explanations) {
        if (transform(expected) == transform(actual)) {
            return cause;
        }
    }
    if (prompts && newlinesAfterPrompts(expected, actual)) {
        return causePromptNewline;
    }
    return causeOutput;
}

// Any byte outside ASCII counts. Pure ASCII has the same bytes in GBK and UTF-8, so the encoding
// could not explain a difference there. The cast is needed because char may be signed.
bool expectsChinese(const std::string &expected)
{
    for (char c : expected) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

bool isTextDataFile(const std::string &name, const Host &host)
{
    if (!host.ownTextFiles) {
        return isCourseTextFile(name);
    }
    // The host's own list replaces the course's entirely; with an empty list, no file is a text
    // file.
    for (const std::string &text : host.textFiles) {
        if (text == name) {
            return true;
        }
    }
    return false;
}

std::string withLfOnly(const std::string &text)
{
    return withoutCarriageReturns(text);
}

// A listed file's length, also when only its start was read.
long long wholeSize(const cases::Entry &entry)
{
    // A negative size gives no length, so the bytes held are counted instead.
    return entry.size >= 0 ? entry.size : static_cast<long long>(entry.bytes.size());
}

// Goes over the expected files for missing or changed ones, then over the files found for extra
// ones. The caller takes an empty verdict->files as a match, so a tolerated difference must go to
// the notes alone.
void compareFiles(const cases::Case &row, const runner::Result &result, const Host &host,
                  Verdict *verdict)
{
    bool lineEndingNote = false;
    for (const auto &[name, entry] : row.after) {
        auto found = result.files.find(name);
        FileProblem problem;
        problem.name = name;
        problem.expected = entry.bytes;
        if (found == result.files.end()) {
            problem.kind = FileProblem::Missing;
        } else if (found->second.kind != entry.kind ||
                   (entry.kind == cases::Entry::Link && found->second.bytes != entry.bytes)) {
            // A link that holds other bytes than expected is reported here too, not as Different;
            // that kind is kept for regular files.
            problem.kind = FileProblem::OtherKind;
        } else if (entry.kind != cases::Entry::File || found->second.bytes == entry.bytes) {
            // Entries that are not regular files match by kind, links also by their bytes as
            // tested above. Only regular files with differing bytes get past this branch.
            continue;
        } else if (!host.windows && isTextDataFile(name, host) &&
                   withLfOnly(entry.bytes) == found->second.bytes) {
            // Only the expected bytes lose their CRs: "1\r\n2\r\n" accepts "1\n2\n", but a file
            // that mixes both line ends is still Different.
            lineEndingNote = true;
            continue;
        } else {
            problem.kind = FileProblem::Different;
            problem.actual = found->second.bytes;
            problem.actualSize = wholeSize(found->second);
            // Counted in single bytes, unlike firstDifference, which moves by GBK characters. When
            // one content is a prefix of the other, the offset is the shorter length.
            size_t at = 0;
            while (at < problem.expected.size() && at < problem.actual.size() &&
                   problem.expected[at] == problem.actual[at]) {
                at++;
            }
            problem.offset = at;
        }
        verdict->files.push_back(problem);
    }
    for (const auto &[name, entry] : result.files) {
        if (row.after.count(name) == 0) {
            FileProblem problem;
            problem.kind = FileProblem::Extra;
            problem.name = name;
            problem.actual = entry.bytes;
            problem.actualSize = wholeSize(entry);
            verdict->files.push_back(problem);
        }
    }
    // One note stands for all such files, and it is added even when other files failed.
    if (lineEndingNote) {
        verdict->notes.push_back(causeLineEnding);
    }
}

} // namespace

bool isCourseTextFile(const std::string &name)
{
    return cases::isCourseTextFile(name);
}

cases::Tier tierOn(const cases::Case &row, const Host &host)
{
    if (row.windowsTextRead && !host.windows) {
        return cases::Tier::robust;
    }
    return row.tier;
}

std::string expectedConsole(const cases::Case &row, const Host &host)
{
    if (!host.windows) {
        return row.output;
    }
    std::string converted;
    // Each LF gets a CR, whatever stands before it, so the row's output has to be stored with bare
    // LFs.
    for (char c : row.output) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

size_t firstDifference(const std::string &expected, const std::string &actual)
{
    size_t at = 0;
    while (at < expected.size() && at < actual.size()) {
        // The length comes from the expected text. For B0 A1 against B0 A2 the result is the
        // position of B0, although that byte is equal in both.
        size_t length = gbkCharLength(expected, at);
        // A character cut off by the end of the actual text counts as a difference at its start.
        if (at + length > actual.size() || expected.compare(at, length, actual, at, length) != 0) {
            break;
        }
        at += length;
    }
    return at;
}

void lineAndColumn(const std::string &text, size_t offset, size_t *line, size_t *column)
{
    *line = 1;
    *column = 1;
    size_t at = 0;
    while (at < offset && at < text.size()) {
        if (text[at] == '\n') {
            (*line)++;
            *column = 1;
            at++;
            continue;
        }
        at += gbkCharLength(text, at);
        (*column)++;
    }
}

sandbox::Outcome factsOf(const runner::Result &result, const Host &host)
{
    sandbox::Outcome facts;
    facts.started = true;
    // A run stopped for printing too much is not reported as timed out as well, even if the runner
    // set both flags.
    facts.timedOut = result.timedOut && !result.outputLimited;
    facts.outputCapped = result.outputLimited;
    facts.cpuTimeUsedUp = result.cpuLimited;
    facts.processLimitMessage = result.processLimited;
    facts.allocationFailed = result.memoryLimited;
    facts.inputOffset = result.inputRead;
    facts.seconds = result.seconds;
    facts.cpuSeconds = result.cpuSeconds;
    facts.waitingForInput = result.waitingForInput;
    facts.waitingKnown = result.waitingKnown;
    facts.cutShort = result.cutShort;
    facts.signal = host.windows ? 0 : result.signal;
    // Going through unsigned keeps a negative status from being sign-extended where unsigned long
    // has 64 bits: -1073741819 becomes 0xC0000005.
    unsigned long code = static_cast<unsigned long>(static_cast<unsigned>(result.status));
    if (host.windows && !result.timedOut && (code & 0xF0000000UL) == 0xC0000000UL) {
        // An NTSTATUS error code: the exception that ended the process.
        facts.exception = code;
    } else if (facts.signal == 0) {
        // Set only when neither a signal nor an exception ended the run; otherwise the field keeps
        // its default.
        facts.exitStatus = result.status;
    }
    if (host.windows) {
        // Besides the job's refusal: the runtime said so (a C++ program's
        // std::bad_alloc, which ends it through abort), or the system did
        // (STATUS_NO_MEMORY). The job counts all the memory its processes
        // commit.
        facts.allocationFailed = facts.allocationFailed ||
                                 result.errors.find("std::bad_alloc") != std::string::npos ||
                                 facts.exception == 0xC0000017UL;
        facts.memoryCounted = true;
        facts.stoppedIdle = result.stoppedIdle;
        facts.startError = result.startError;
    }
    return facts;
}

sandbox::Limits reportedLimits()
{
    sandbox::Limits limits;
    limits.addressSpace = 0;
    limits.processes = 0;
    return limits;
}

Verdict classify(const cases::Case &row, const runner::Result &result, const Host &host)
{
    return judge(row, result, factsOf(result, host), reportedLimits(), host);
}

// Each failing step returns at once, so the files are compared only after output and exit status
// matched. An empty files list in a failed verdict therefore says nothing about the files.
Verdict judge(const cases::Case &row, const runner::Result &result, const sandbox::Outcome &facts,
              const sandbox::Limits &limits, const Host &host)
{
    Verdict verdict;
    std::string expected = expectedConsole(row, host);
    // An output equal to the expected one is left out, since GBK bytes can happen to form valid
    // UTF-8 as well.
    verdict.actualUtf8 =
        expectsChinese(expected) && result.output != expected && isMultibyteUtf8(result.output);
    // How the run ended comes first: a run that was stopped, or crashed,
    // is told so whatever it printed. The case says how much input there
    // was to read.
    sandbox::Outcome ended = facts;
    ended.hasInput = true;
    ended.inputSize = static_cast<long long>(row.input.size());
    if (ended.started) { // a run that never started is judged by what it left
        if (const char *cause = sandbox::classify(ended, limits)) {
            verdict.cause = cause;
            return verdict;
        }
        // Reached when the sandbox's classification named no cause: a signal or exception left
        // unexplained is a plain crash.
        if (ended.signal != 0 || ended.exception != 0) {
            verdict.cause = causeCrash;
            return verdict;
        }
    }
    bool outputFits;
    if (row.judge != nullptr) {
        // A row with its own check is not compared with the expected text. The check gets the
        // host's newline and returns an empty string when satisfied, otherwise what it found
        // wrong.
        verdict.judged = row.judge(result.output, host.windows ? "\r\n" : "\n");
        outputFits = verdict.judged.empty();
        if (!outputFits) {
            // The encoding is blamed only if the same check accepts the output once converted to
            // GBK. The judged text still describes the output as printed.
            std::string gbk;
            bool readsAsGbk = verdict.actualUtf8 && utf8ToGbk(result.output, &gbk) &&
                              row.judge(gbk, host.windows ? "\r\n" : "\n").empty();
            verdict.cause = readsAsGbk ? causeEncodingUtf8 : causeOutput;
        }
    } else {
        outputFits = result.output == expected;
        if (!outputFits) {
            std::string gbk;
            // Here it is enough that the output can be converted; the converted text is not
            // compared with the expected one.
            if (verdict.actualUtf8 && utf8ToGbk(result.output, &gbk)) {
                verdict.cause = causeEncodingUtf8;
            } else {
                verdict.cause = outputCause(expected, result.output, !row.input.empty());
            }
        }
    }
    if (!outputFits) {
        return verdict;
    }
    // Comes after the output, so a run that got both wrong is told about its output.
    if (result.status != row.status) {
        verdict.cause = causeExitStatus;
        return verdict;
    }
    compareFiles(row, result, host, &verdict);
    if (!verdict.files.empty()) {
        verdict.cause = causeFiles;
        return verdict;
    }
    verdict.passed = true;
    return verdict;
}

} // namespace selfcheck
