/*
 * Holds the exercises a teacher supplies, one set at a time, and answers questions about them and
 * the built-in ones. useExercises finds exercise folders and judge packages, loads each through
 * loadOne and loadExercise, and replaces the active set when everything was read. For one program,
 * exerciseRows and prepareExerciseReport supply cases and limits before the runs, then
 * applyExerciseRule relaxes the exact verdicts. The summary, JSON and CSV come after that, since
 * passesByRule rebuilds the exact result from the "exact:" notes it leaves. In the other
 * direction, exportExercise writes a built-in example in the format that loadExercise reads.
 */
#include "exercise.h"

#include "cases/cases.h"
#include "class_mode.h"
#include "import_judges.h"
#include "platform.h"
#include "teacher_cases.h"
#include "text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace selfcheck {

namespace {

// The largest exercise file read: a case's data beyond it is no console
// exercise's.
const long long fileCap = 16LL << 20;
// The presence of this file makes a folder an exercise, in loadOne and useExercises alike;
// loadExercise skips it when it collects the case files.
const char *const kExerciseFile = "exercise.txt";

// The folders in a folder, and the links to folders there, sorted.
std::vector<std::string> foldersIn(const std::string &path)
{
    std::vector<std::string> names;
    for (const FolderEntry &entry : listFolder(path)) {
        // A link has a kind of its own, so its target is looked up; a link to a file is left out
        // here.
        if (entry.folder() ||
            (entry.kind == EntryKind::link && isFolder(path + separator() + entry.name))) {
            names.push_back(entry.name);
        }
    }
    return names;
}

// Reads a teacher's file of at most fileCap bytes.
bool readBounded(const std::string &path, const std::string &shown, std::string *bytes,
                 std::string *problem)
{
    // Opened at its end, so that tellg gives the size before anything is read and a file over the
    // cap costs no memory.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        *problem = shown + "：无法读取";
        return false;
    }
    long long size = static_cast<long long>(in.tellg());
    if (size > fileCap) {
        *problem = shown + "：文件太大（" + std::to_string(size >> 20) + " MB，最多 " +
                   std::to_string(fileCap >> 20) + " MB）";
        return false;
    }
    in.seekg(0);
    bytes->assign(static_cast<size_t>(size), '\0');
    in.read(bytes->data(), static_cast<std::streamsize>(size));
    // read() fails when fewer bytes come than were asked for, so a file that shrank after it was
    // measured is reported instead of being padded with zeros.
    if (!in) {
        *problem = shown + "：无法读取";
        return false;
    }
    return true;
}

// One test for exercise names, whether from a name line or taken from the folder, and for the data
// files of file lines.
bool validName(const std::string &name)
{
    return isPlainName(name, 64);
}

// Takes a whole decimal number from 1 to `most`; *number is unchanged on failure. "12x" fails
// because parsing stops before the end, and a number too large for long long comes back as the
// largest one, which is above the limits used here.
bool positiveNumber(const std::string &value, long long most, long long *number)
{
    char *end = nullptr;
    long long parsed = strtoll(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || parsed <= 0 || parsed > most) {
        return false;
    }
    *number = parsed;
    return true;
}

// exercise.txt's lines into the exercise.
bool parseExerciseFile(const std::string &text, const std::string &shown, Exercise *exercise,
                       std::string *problem)
{
    // exercise->rows must be filled before this is called: the last loop looks up the names from
    // the weight and subtask lines there.
    int lineNumber = 0;
    size_t next = 0;
    // Case names from weight and subtask lines alike, with their line numbers, so that an unknown
    // name can be reported at its line once the whole file is read.
    std::vector<std::pair<std::string, int>> weightLines;
    while (next < text.size()) {
        size_t end = text.find('\n', next);
        std::string line =
            text.substr(next, end == std::string::npos ? std::string::npos : end - next);
        // A last line without a newline ends the loop through text.size(); any other moves past
        // its newline.
        next = end == std::string::npos ? text.size() : end + 1;
        lineNumber++;
        std::string where = shown + "：第 " + std::to_string(lineNumber) + " 行：";
        std::string content = trimmed(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        // The first colon divides the line, so a value may hold more of them: "title: a: b" gives
        // the title "a: b".
        size_t colon = content.find(':');
        if (colon == std::string::npos) {
            *problem = where + "要写成“名称: 值”";
            return false;
        }
        std::string key = trimmed(content.substr(0, colon));
        std::string value = trimmed(content.substr(colon + 1));
        std::vector<std::string> parts = words(value);
        long long number = 0;
        bool ok = true;
        if (key == "name") {
            ok = validName(value);
            // Set before `ok` is looked at. That does no harm, as a bad value ends the parse and
            // loadExercise then drops the whole half-filled exercise.
            exercise->name = value;
        } else if (key == "title") {
            exercise->title = value;
        } else if (key == "time") {
            ok = positiveNumber(value, 600, &number);
            exercise->timeSeconds = static_cast<int>(number);
        } else if (key == "memory") {
            ok = positiveNumber(value, 4096, &number);
            // The value is in MB: "memory: 256" gives 268435456 bytes.
            exercise->memoryBytes = number << 20;
        } else if (key == "file") {
            ok = parts.size() == 2 && validName(parts[0]) &&
                 (parts[1] == "text" || parts[1] == "binary");
            if (ok) {
                exercise->files.push_back({parts[0], parts[1] == "text"});
                // Kept apart from the list so that prepareExerciseReport can tell an exercise
                // without file lines from one whose files are all binary.
                exercise->filesGiven = true;
            }
        } else if (key == "compare") {
            ok = ruleNamed(value, &exercise->rule);
        } else if (key == "subtask") {
            // The size is tested first, so parts[0] and parts[1] exist when they are read.
            // "subtask: 30 all a b" gives score 30, which both a and b must earn.
            ok = parts.size() >= 3 && positiveNumber(parts[0], 1000000, &number) &&
                 (parts[1] == "all" || parts[1] == "any");
            if (ok) {
                Subtask subtask{static_cast<int>(number), parts[1] == "all",
                                std::vector<std::string>(parts.begin() + 2, parts.end())};
                for (const std::string &name : subtask.cases) {
                    weightLines.push_back({name, lineNumber});
                }
                exercise->subtasks.push_back(subtask);
            }
        } else if (key == "weight") {
            ok = parts.size() == 2 && positiveNumber(parts[1], 1000000, &number);
            if (ok) {
                // A second weight line for the same case replaces the first.
                exercise->weights[parts[0]] = static_cast<int>(number);
                weightLines.push_back({parts[0], lineNumber});
            }
        } else {
            *problem = where + "不认识的“" + gbkOf(key) + "”";
            return false;
        }
        // The shared refusal for a known key with a bad value; a title takes any text, so `ok`
        // stays true for it.
        if (!ok) {
            *problem = where + "“" + gbkOf(key) + "”的值“" + gbkOf(value) + "”不对";
            return false;
        }
    }
    // A case may stand in one subtask only, because scoreOf adds up whole subtask scores and a
    // shared case would count towards two of them.
    std::map<std::string, int> inSubtask;
    for (const Subtask &subtask : exercise->subtasks) {
        for (const std::string &name : subtask.cases) {
            // A new name starts at 0, so its second sighting is refused, even when both are in the
            // same subtask line.
            if (inSubtask[name]++ > 0) {
                *problem = shown + "：用例“" + gbkOf(name) + "”在两个子任务里";
                return false;
            }
        }
    }
    // Only the exercise's own rows count here; cases that exerciseRows adds later from the
    // teacher's map cannot be named in a weight or subtask.
    for (const auto &[name, line] : weightLines) {
        bool found = false;
        for (const cases::Case &row : exercise->rows) {
            found = found || row.name == name;
        }
        if (!found) {
            *problem =
                shown + "：第 " + std::to_string(line) + " 行：没有叫“" + gbkOf(name) + "”的用例";
            return false;
        }
    }
    return true;
}

// Everything one call of useExercises loaded. It is built aside and put in place as a whole, so a
// failed load leaves the former set in use.
struct ExerciseSet {
    std::string dir;
    std::vector<Exercise> exercises;
    std::vector<std::string> leftOut; // a package's exercises that cannot be used (GBK)
};

// The single set that all lookups share. Pointers from teacherExercise point into it and end when
// useExercises replaces it.
ExerciseSet &active()
{
    static ExerciseSet set;
    return set;
}

// casesFor gives null for a name that has no built-in cases.
bool isBuiltin(const std::string &name)
{
    return cases::casesFor(name) != nullptr;
}

// The lines of a text, each with its newline ("\n" or "\r\n") cut off,
// and whether the text ended in a newline.
std::vector<std::string> splitLines(const std::string &text)
{
    // The cut is made at "\n", so the CR of a "\r\n" stays on its line until stripLineEnd takes it
    // off. "a\n" gives "a" and an empty last piece, an empty text gives one empty piece; that last
    // piece is how a final newline shows.
    std::vector<std::string> lines;
    size_t start = 0;
    // With <= the position just after a final newline still yields its empty piece; with < that
    // newline would be lost.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Takes spaces, tabs and CRs off the end in any mix, so "1 \t\r" becomes "1"; blanks at the start
// or in the middle stay.
std::string stripLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

// Puts newlines between the lines and none after the last, so joining what splitLines returned
// gives the same text again.
std::string joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) {
        out += (i == 0 ? "" : "\n") + lines[i];
    }
    return out;
}

// The text as the rule sees it.
std::string underRule(const std::string &text, Rule rule)
{
    if (rule == Rule::exact) {
        return text;
    }
    // Cuts the run of newlines and CRs at the very end: "1\n2\n\n" and "1\n2" become equal. A last
    // line that holds a space stops the cut.
    if (rule == Rule::finalBlankLines) {
        size_t end = text.size();
        while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) {
            end--;
        }
        return text.substr(0, end);
    }
    // The two rules that work line by line. For lineEndSpaces the number of lines still counts: "1
    // \n" becomes "1\n", which differs from "1".
    std::vector<std::string> lines;
    for (const std::string &line : splitLines(text)) {
        std::string stripped = stripLineEnd(line);
        // Tested after stripping, so a line of spaces alone is dropped too. The empty piece after
        // a final newline goes the same way, which makes "1\n" and "1" equal.
        if (rule == Rule::spacesAndBlanks && stripped.empty()) {
            continue;
        }
        lines.push_back(stripped);
    }
    return joined(lines);
}

// Whether a run that was judged exactly would pass under a rule. The verdict in `run` must be the
// exact one, since a passed verdict is accepted at once; passesByRule restores it before calling.
bool passesUnder(Rule rule, const CaseRun &run, const Host &host)
{
    const Verdict &verdict = run.verdict;
    if (verdict.passed || rule == Rule::exact) {
        return verdict.passed;
    }
    const cases::Case &row = *run.row;
    const std::string &cause = verdict.cause;
    // A rule can only forgive a difference in the output; a run that failed for another cause,
    // such as a crash, stays failed.
    bool outputCause = cause == causeTrailingSpace || cause == causeLineEnding ||
                       cause == causeFinalNewline || cause == causePromptNewline ||
                       cause == causePunctuationWidth || cause == causeOutput;
    // A row with a judge of its own is not decided by comparing texts, so no rule applies to it.
    if (row.judge != nullptr || !outputCause) {
        return false;
    }
    std::string expected = expectedConsole(row, host);
    if (underRule(expected, rule) != underRule(run.result.output, rule)) {
        return false;
    }
    // The output fits the rule: the status and files decide.
    runner::Result result = run.result;
    // The copy takes the expected output, so the difference just forgiven no longer counts when
    // classify looks again; the report's own result keeps what the program wrote.
    result.output = expected;
    return classify(row, result, host).passed;
}

} // namespace

// One block of a case file, as readable text when the exact bytes can be restored from it and as
// hex otherwise. The header's options (crlf, -n, <<END, hex) record what the text alone would
// lose.
std::string blockFor(const std::string &header, const std::string &bytes)
{
    std::string text = bytes;
    bool crlf = false;
    bool plain = true;
    if (text.find('\r') != std::string::npos) {
        std::string lf;
        for (size_t i = 0; i < text.size(); i++) {
            // Drops the CR of each CR LF pair; a CR standing alone is copied and found by the test
            // below.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                continue;
            }
            lf += text[i];
        }
        // Every newline a CR LF, and no other CR: stored as crlf.
        size_t newlines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        // Each dropped CR made the text one byte shorter, so the sizes fit only when every newline
        // had one. "a\r\n" has 2 + 1 = 3 bytes and is crlf; "a\r\nb\n" has 4 + 2 against 5, mixes
        // its newlines and goes to hex.
        crlf = lf.find('\r') == std::string::npos && lf.size() + newlines == text.size();
        plain = crlf;
        text = lf;
    }
    for (char c : text) {
        // char may be signed, and then the GBK bytes from 0x80 up would be negative and fail the
        // test against 0x20.
        unsigned char byte = static_cast<unsigned char>(c);
        plain = plain && (byte >= 0x20 || c == '\n' || c == '\t') && byte != 0x7F;
    }
    std::string utf8;
    std::string back;
    // The conversion must bring back the same bytes, or the case would change by being exported.
    // When `plain` is already false nothing is converted.
    plain = plain && gbkToUtf8(text, &utf8) && utf8ToGbk(utf8, &back) && back == text;
    if (!plain) {
        std::string out = header + " hex\n";
        // Written from `bytes`, not from `text`, which may have lost its CRs.
        for (size_t i = 0; i < bytes.size(); i++) {
            out += hexBytes(bytes.substr(i, 1)) + ((i + 1) % 16 == 0 ? "\n" : " ");
        }
        // A full row of 16 already ends in a newline; otherwise the last byte is followed by a
        // space, which becomes the newline. With 17 bytes, the 17th stands alone on the second
        // row.
        if (!bytes.empty() && bytes.size() % 16 != 0) {
            out.back() = '\n';
        }
        return out;
    }
    std::string options = crlf ? " crlf" : "";
    // The added newline lets the next block header start on a line of its own, and -n tells the
    // reader to take it off again. An empty text needs neither.
    if (!utf8.empty() && utf8.back() != '\n') {
        options += " -n";
        utf8 += "\n";
    }
    // A line that starts with "===" needs an end line of its own.
    std::vector<std::string> lines = splitLines(utf8);
    // Otherwise such a line would be taken for the header of the next block.
    bool marked = false;
    for (const std::string &line : lines) {
        marked = marked || line.rfind("===", 0) == 0;
    }
    std::string end;
    if (marked) {
        end = "END";
        // Lengthens the end word until no line of the text equals it: END, then END_, then END__.
        while (std::find(lines.begin(), lines.end(), end) != lines.end()) {
            end += "_";
        }
        options += " <<" + end;
    }
    return header + options + "\n" + utf8 + (marked ? end + "\n" : "");
}

namespace {

// A folder, a fifo and a link have no content block: the header line says it all, with a link's
// target as its last word.
std::string entryBlock(const std::string &header, const cases::Entry &entry)
{
    switch (entry.kind) {
    case cases::Entry::Directory:
        return header + " dir\n";
    case cases::Entry::Fifo:
        return header + " fifo\n";
    case cases::Entry::Link:
        return header + " link " + entry.bytes + "\n";
    default:
        return blockFor(header, entry.bytes);
    }
}

// A case file's header is divided at blanks, so a name that holds one, or is empty, could not be
// read back.
bool hasBlank(const std::string &name)
{
    return name.empty() || name.find_first_of(" \t\r\n") != std::string::npos;
}

} // namespace

// Writes one case in the case file format, in UTF-8, naming just the settings that differ from
// their defaults. *text is set only on success; a failure leaves the reason in *problem.
bool caseText(const cases::Case &row, std::string *text, std::string *problem)
{
    std::string out = "=== case " + row.name + "\n";
    if (!row.description.empty()) {
        out += "description: " + utf8Of(row.description) + "\n";
    }
    if (row.tier == cases::Tier::robust) {
        out += "tier: robust\n";
    }
    if (row.status != 0) {
        out += "status: " + std::to_string(row.status) + "\n";
    }
    if (row.readsNoInput) {
        out += "reads-no-input: yes\n";
    }
    if (row.windowsTextRead) {
        out += "windows-text-read: yes\n";
    }
    if (!row.inputEnds) {
        out += "input-ends: no\n";
    }
    if (row.courseSeconds > 0) {
        char seconds[32];
        // Three significant digits, so 0.12345 is written as 0.123.
        snprintf(seconds, sizeof seconds, "%.3g", row.courseSeconds);
        out += "course-seconds: " + std::string(seconds) + "\n";
    }
    if (row.judge != nullptr) {
        // The row holds the judge itself, while a file can only hold a word for it; a judge
        // without a name therefore makes the case impossible to write.
        const char *judgeName = nameOfJudge(row.judge);
        if (judgeName == nullptr) {
            *problem = "用例 " + row.name + " 的判定没有名字";
            return false;
        }
        out += std::string("judge: ") + judgeName + "\n";
    }
    if (!row.input.empty()) {
        out += blockFor("=== input", row.input);
    }
    // Written even when the output is empty, since loadExercise refuses a case without an output
    // block.
    out += blockFor("=== output", row.output);
    // Going through pointers to both maps lets one loop serve them; the address then tells which
    // header word to write.
    for (const auto *files : {&row.before, &row.after}) {
        for (const auto &[name, entry] : *files) {
            if (hasBlank(name) || (entry.kind == cases::Entry::Link && hasBlank(entry.bytes))) {
                *problem = "用例 " + row.name + " 的文件名里有空白";
                return false;
            }
            out += entryBlock(
                std::string(files == &row.before ? "=== before " : "=== after ") + name, entry);
        }
    }
    *text = out;
    return true;
}

namespace {

std::string listLine(const std::string &name)
{
    const Exercise *own = teacherExercise(name);
    std::string line = "  " + name;
    // Pads the name to 20 columns, so "abc" gets 17 spaces; a name of 20 or more still gets one.
    line.append(name.size() < 20 ? 20 - name.size() : 1, ' ');
    line += exerciseOrigin(name);
    if (own != nullptr && !own->title.empty()) {
        line += "：" + gbkOf(own->title);
    }
    return line + "\n";
}

// A quoted JSON string. The input must already be UTF-8, as bytes from 0x80 up are copied
// unchanged.
std::string jsonString(const std::string &utf8)
{
    std::string out = "\"";
    for (char c : utf8) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

// These words appear in the JSON and as CSV column heads, and ruleNamed must accept each of them,
// so a change here needs one there.
const char *ruleCode(Rule rule)
{
    switch (rule) {
    case Rule::lineEndSpaces:
        return "ignore-line-end-spaces";
    case Rule::finalBlankLines:
        return "ignore-final-blank-lines";
    case Rule::spacesAndBlanks:
        return "ignore-spaces-and-blank-lines";
    default:
        return "exact";
    }
}

std::string ruleTitle(Rule rule)
{
    switch (rule) {
    case Rule::lineEndSpaces:
        return std::string("忽略行末空格（hustoj）");
    case Rule::finalBlankLines:
        return std::string("忽略末尾空行（QingdaoU）");
    case Rule::spacesAndBlanks:
        return std::string("忽略行末空格和空行（Hydro）");
    default:
        return std::string("精确比较");
    }
}

// Accepts a rule's own code or the name of a judge that compares that way: "hustoj" means the same
// as "ignore-line-end-spaces". The match is case-sensitive, and *rule is unchanged for an unknown
// name.
bool ruleNamed(const std::string &name, Rule *rule)
{
    const std::pair<const char *, Rule> names[] = {
        {"exact", Rule::exact},
        {"ignore-line-end-spaces", Rule::lineEndSpaces},
        {"hustoj", Rule::lineEndSpaces},
        {"ignore-final-blank-lines", Rule::finalBlankLines},
        {"qingdaou", Rule::finalBlankLines},
        {"ignore-spaces-and-blank-lines", Rule::spacesAndBlanks},
        {"hydro", Rule::spacesAndBlanks},
    };
    for (const auto &[text, value] : names) {
        if (name == text) {
            *rule = value;
            return true;
        }
    }
    return false;
}

// Reads the settings text first but parses it last, after the case files, because its weight and
// subtask lines must name existing cases. All goes into a local exercise that is moved out at the
// end, so *exercise is untouched on failure.
bool loadExercise(const std::string &folder, Exercise *exercise, std::string *problem)
{
    std::string shown = gbkOf(nameAsUtf8(folder));
    std::string sep(1, separator());
    std::string settings;
    if (!readBounded(folder + sep + kExerciseFile, shown + sep + kExerciseFile, &settings,
                     problem)) {
        return false;
    }
    Exercise read;
    read.folder = folder;
    std::vector<ParsedCase> all;
    for (const std::string &file : filesIn(folder)) {
        // Files that do not end in .txt are passed over without a word.
        if (file == kExerciseFile || !endsWithNoCase(file, ".txt")) {
            continue;
        }
        std::string fileShown = shown + sep + gbkOf(nameAsUtf8(file));
        std::string text;
        if (!readBounded(folder + sep + file, fileShown, &text, problem)) {
            return false;
        }
        std::vector<ParsedCase> list;
        std::string why;
        // The last four characters are the ".txt" that was just checked, so the cut cannot go
        // below zero.
        if (!parseCaseFile(text, file.substr(0, file.size() - 4), &list, &why)) {
            *problem = fileShown + "：" + why;
            return false;
        }
        for (ParsedCase &parsed : list) {
            std::string where = fileShown + "：第 " + std::to_string(parsed.line) + " 行：";
            if (!parsed.program.empty()) {
                *problem = where + "练习的用例不写 program:（练习就是它的文件夹）";
                return false;
            }
            if (!parsed.hasOutput) {
                *problem = where + "用例“" + gbkOf(parsed.row.name) + "”缺少“=== output”块";
                return false;
            }
            // Names must differ across all files of the folder, not just within one, since
            // weights, subtasks and scores find a case by its name alone.
            for (const ParsedCase &earlier : all) {
                if (earlier.row.name == parsed.row.name) {
                    *problem = where + "用例“" + gbkOf(parsed.row.name) + "”重复了";
                    return false;
                }
            }
            all.push_back(parsed);
        }
    }
    for (ParsedCase &parsed : all) {
        read.rows.push_back(parsed.row);
    }
    // Comes after the rows are in place, which the check of the named cases relies on.
    if (!parseExerciseFile(settings, shown + sep + kExerciseFile, &read, problem)) {
        return false;
    }
    if (read.name.empty()) {
        // Without a name line the folder's last part is the name. Separators at the end go first,
        // so "sets/sum/" gives "sum" and not an empty name.
        std::string base = folder;
        while (!base.empty() && (base.back() == '/' || base.back() == '\\')) {
            base.pop_back();
        }
        size_t slash = base.find_last_of("/\\");
        read.name = slash == std::string::npos ? base : base.substr(slash + 1);
        // The folder's name was not chosen with these rules in mind, so it is held to the same
        // test as a name line.
        if (!validName(read.name)) {
            *problem =
                shown + sep + kExerciseFile + "：要写“name: 练习名”（只用字母、数字、_ - .）";
            return false;
        }
    }
    if (read.rows.empty()) {
        *problem = shown + "：没有用例（exercise.txt 以外的 .txt 文件）";
        return false;
    }
    // Lets exerciseNames list the name once, as the built-in list already has it.
    read.replacesBuiltin = isBuiltin(read.name);
    *exercise = std::move(read);
    return true;
}

namespace {

// An exercise folder, or a judge's data folder read through a temporary
// exercise folder.
bool loadOne(const std::string &folder, std::vector<Exercise> *exercises,
             std::vector<std::string> *leftOut, std::string *problem)
{
    std::string sep(1, separator());
    // Tested before any import, so a folder with an exercise.txt is read as an exercise even if it
    // also looks like a package.
    if (isRegularFile(folder + sep + kExerciseFile)) {
        // On failure a half-read entry stays at the end of the list; useExercises then gives up
        // and drops the whole list.
        exercises->emplace_back();
        return loadExercise(folder, &exercises->back(), problem);
    }
    std::string temporary = makeTemporaryFolder();
    if (temporary.empty()) {
        *problem = "无法建立临时文件夹";
        return false;
    }
    std::vector<Import> imports;
    // Writes each exercise of the package as a folder of its own below the temporary one, which
    // loadExercise then reads like any other.
    bool ok = importPackage(folder, temporary, &imports, problem);
    // An exercise of the package that cannot be used (a special judge, a
    // text GBK lacks) is left out with its line; a package with none left
    // is refused with it.
    std::vector<std::string> out;
    size_t loaded = 0;
    for (const Import &import : imports) {
        if (!ok) {
            break;
        }
        // One reason is enough for the line: the refusal if there is one, otherwise the first
        // problem.
        if (!import.refused.empty() || !import.problems.empty()) {
            out.push_back(import.name + "：" +
                          (!import.refused.empty() ? import.refused : import.problems[0]));
            continue;
        }
        Exercise exercise;
        ok = loadExercise(temporary + sep + import.name, &exercise, problem);
        // loadExercise noted the temporary folder, which is about to be removed; messages and
        // reports must show the package.
        exercise.folder = folder;
        exercises->push_back(std::move(exercise));
        loaded++;
    }
    // Reached after success and failure alike, as the loop above ends with break and not with a
    // return.
    removeFolder(temporary);
    // When nothing was usable the first reason becomes the error, without the "name：" in front:
    // "sum：reason" is reported as "reason".
    if (ok && loaded == 0 && !out.empty()) {
        *problem = out[0].substr(out[0].find("：") + std::string("：").size());
        return false;
    }
    leftOut->insert(leftOut->end(), out.begin(), out.end());
    return ok;
}

} // namespace

// Loads everything below `dir` and makes it the active set. One exercise that fails refuses the
// whole call with *problem set, and the former set stays active.
bool useExercises(const std::string &dir, std::string *problem)
{
    ExerciseSet set;
    set.dir = dir;
    std::string sep(1, separator());
    // A package may be a single file, so not being a folder is no error by itself.
    if (!isFolder(dir) && !isJudgePackage(dir)) {
        *problem = "找不到练习文件夹：" + gbkOf(nameAsUtf8(dir));
        return false;
    }
    auto usable = [&](const std::string &folder) {
        return (isFolder(folder) && isRegularFile(folder + sep + kExerciseFile)) ||
               isJudgePackage(folder);
    };
    std::vector<std::string> folders;
    // A path that is itself an exercise or a package is used alone, and its subfolders are not
    // searched.
    if (usable(dir)) {
        folders.push_back(dir);
    } else {
        for (const std::string &name : foldersIn(dir)) {
            if (usable(dir + sep + name)) {
                folders.push_back(dir + sep + name);
            }
        }
        // Zips and FPS files beside the folders.
        for (const std::string &name : filesIn(dir)) {
            if (isJudgePackage(dir + sep + name)) {
                folders.push_back(dir + sep + name);
            }
        }
    }
    if (folders.empty()) {
        *problem = gbkOf(nameAsUtf8(dir)) +
                   "：里面没有练习（含 exercise.txt 的文件夹，或判题系统的测试数据）";
        return false;
    }
    std::vector<Exercise> loaded;
    for (const std::string &folder : folders) {
        if (!loadOne(folder, &loaded, &set.leftOut, problem)) {
            return false;
        }
    }
    // Names are compared after loading, because one package can bring several exercises and their
    // names are known only then.
    for (Exercise &exercise : loaded) {
        const std::string &folder = exercise.folder;
        for (const Exercise &earlier : set.exercises) {
            if (earlier.name == exercise.name) {
                *problem = gbkOf(nameAsUtf8(folder)) + "：练习名“" + exercise.name + "”和 " +
                           gbkOf(nameAsUtf8(earlier.folder)) + " 的重复了";
                return false;
            }
        }
        // `folder` refers into this exercise, so it must not be used after the move.
        set.exercises.push_back(std::move(exercise));
    }
    // From here on, pointers that teacherExercise gave out earlier are no longer valid.
    active() = std::move(set);
    return true;
}

std::vector<std::string> exercisesLeftOut()
{
    return active().leftOut;
}

// Null means that no teacher's exercise has the name, which callers treat as a built-in example.
// The pointer is valid until the next successful useExercises.
const Exercise *teacherExercise(const std::string &name)
{
    for (const Exercise &exercise : active().exercises) {
        if (exercise.name == name) {
            return &exercise;
        }
    }
    return nullptr;
}

bool exerciseKnown(const std::string &name)
{
    return isBuiltin(name) || teacherExercise(name) != nullptr;
}

// Built-in names first, then the teacher's new ones; a replaced built-in keeps its place in the
// list.
std::vector<std::string> exerciseNames()
{
    std::vector<std::string> names = cases::allPrograms();
    for (const Exercise &exercise : active().exercises) {
        if (!exercise.replacesBuiltin) {
            names.push_back(exercise.name);
        }
    }
    return names;
}

// A teacher's exercise replaces the built-in rows entirely, and the extra cases from `teacher`
// follow its own. For a built-in name withTeacherCases does the joining.
std::vector<cases::Case>
exerciseRows(const std::string &name,
             const std::map<std::string, std::vector<cases::Case>> &teacher)
{
    const Exercise *own = teacherExercise(name);
    if (own == nullptr) {
        return withTeacherCases(name, teacher);
    }
    std::vector<cases::Case> rows = own->rows;
    auto found = teacher.find(name);
    if (found != teacher.end()) {
        rows.insert(rows.end(), found->second.begin(), found->second.end());
    }
    return rows;
}

// Sets the limits and the text files that running and judging depend on, so it belongs before
// both; a built-in example leaves the report as it is.
void prepareExerciseReport(const std::string &name, Report *report)
{
    const Exercise *own = teacherExercise(name);
    if (own == nullptr) {
        return;
    }
    // 0 means no time line was given, and the report keeps its limit.
    if (own->timeSeconds > 0) {
        // Under Wine a program starts slowly: the limit is at least the
        // checker's own there.
        report->timeLimit =
            underWine() ? std::max(own->timeSeconds, report->timeLimit) : own->timeSeconds;
    }
    report->memoryLimit = own->memoryBytes;
    if (own->filesGiven) {
        // Set even when no file is text: the teacher's list, empty or not, then takes the place of
        // the usual choice of text files.
        report->host.ownTextFiles = true;
        for (const DataFile &file : own->files) {
            if (file.text) {
                report->host.textFiles.push_back(file.name);
            }
        }
    }
}

// Runs after the exact verdicts are in. A failed run that fits the exercise's rule becomes passed,
// with its exact cause kept in a note.
void applyExerciseRule(const std::string &name, Report *report)
{
    const Exercise *own = teacherExercise(name);
    if (own == nullptr || own->rule == Rule::exact) {
        return;
    }
    for (CaseRun &run : report->runs) {
        if (!run.verdict.passed && passesUnder(own->rule, run, report->host)) {
            // Must come before the cause is cleared. passesByRule and exerciseSummary read the
            // cause back from behind the six characters of "exact:".
            run.verdict.notes.push_back("exact:" + run.verdict.cause);
            run.verdict.cause.clear();
            run.verdict.passed = true;
        }
    }
}

// One row for each run, in the order of report.runs, with one entry for each rule; callers index
// both lists together.
std::vector<std::array<bool, kRuleCount>> passesByRule(const Report &report)
{
    std::vector<std::array<bool, kRuleCount>> table;
    for (const CaseRun &run : report.runs) {
        // What the exact comparison found, before the exercise's rule.
        CaseRun exact = run;
        // Undoes applyExerciseRule on the copy. Without this a run passed by a loose rule would
        // count as passed under the exact one too.
        for (const std::string &note : run.verdict.notes) {
            if (note.rfind("exact:", 0) == 0) {
                exact.verdict.passed = false;
                exact.verdict.cause = note.substr(6);
            }
        }
        std::array<bool, kRuleCount> passes{};
        for (int rule = 0; rule < kRuleCount; rule++) {
            // The index is the enum's value, so the rules must stay numbered from 0 without gaps
            // up to kRuleCount.
            passes[static_cast<size_t>(rule)] =
                passesUnder(static_cast<Rule>(rule), exact, report.host);
        }
        table.push_back(passes);
    }
    return table;
}

namespace {

// The points of the basic cases: a case's weight (1 when not given), or
// its subtask's score, which all its cases (or any one) must earn.
std::pair<int, int> scoreOf(const Exercise *own, const Report &report)
{
    int points = 0, total = 0;
    std::map<std::string, bool> passed;
    for (const CaseRun &run : report.runs) {
        // Robust cases earn no points and do not enter the total.
        if (run.tier == cases::Tier::basic) {
            passed[run.row->name] = run.verdict.passed;
        }
    }
    std::map<std::string, bool> grouped;
    if (own != nullptr) {
        for (const Subtask &subtask : own->subtasks) {
            // `present` tells whether any of the subtask's cases is among the basic runs; if none
            // is, its score is left out of the total as well.
            bool all = true, any = false, present = false;
            for (const std::string &name : subtask.cases) {
                grouped[name] = true;
                auto found = passed.find(name);
                present = present || found != passed.end();
                // A case that did not run counts as failed for "all". With a passed and b failed,
                // a subtask worth 30 gives 0/30 under "all" and 30/30 under "any".
                all = all && found != passed.end() && found->second;
                any = any || (found != passed.end() && found->second);
            }
            if (present) {
                total += subtask.score;
                points += (subtask.all ? all : any) ? subtask.score : 0;
            }
        }
    }
    for (const auto &[name, ok] : passed) {
        // A weight on a case that belongs to a subtask has no effect, as the subtask's score
        // already covers it.
        if (grouped.count(name) != 0) {
            continue;
        }
        // With a passed at weight 5 and b failed without a weight, the result is 5/6.
        int worth = 1;
        if (own != nullptr && own->weights.count(name) != 0) {
            worth = own->weights.at(name);
        }
        total += worth;
        points += ok ? worth : 0;
    }
    return {points, total};
}

// Decides whether the summary and the JSON show a score; the CSV has fixed columns and writes one
// for every submission.
bool scored(const Exercise *own)
{
    return own != nullptr && (!own->weights.empty() || !own->subtasks.empty());
}

} // namespace

std::string exerciseOrigin(const std::string &name)
{
    const Exercise *own = teacherExercise(name);
    if (own == nullptr) {
        return "内置例子";
    }
    return "教师的练习（" + gbkOf(nameAsUtf8(own->folder)) +
           (own->replacesBuiltin ? "），替换了同名的内置例子" : "）");
}

std::string exerciseSummary(const std::string &name, const Report &report)
{
    const Exercise *own = teacherExercise(name);
    std::string out = std::string("练习：") + name + "，" + exerciseOrigin(name) + "\n";
    if (own == nullptr) {
        return out;
    }
    if (!own->title.empty()) {
        out += std::string("题目：") + gbkOf(own->title) + "\n";
    }
    out += std::string("比较方式：") + ruleTitle(own->rule) + "（" + ruleCode(own->rule) + "）\n";
    // A program that was not built has no results to tabulate, so the text ends after the
    // comparison rule.
    if (!report.built) {
        return out;
    }
    std::vector<std::array<bool, kRuleCount>> table = passesByRule(report);
    int passes[kRuleCount] = {0, 0, 0, 0};
    int basic = 0;
    for (size_t i = 0; i < report.runs.size(); i++) {
        const CaseRun &run = report.runs[i];
        if (run.tier != cases::Tier::basic) {
            continue;
        }
        basic++;
        for (int rule = 0; rule < kRuleCount; rule++) {
            // Adds 1 for a pass and 0 for a failure.
            passes[rule] += table[i][static_cast<size_t>(rule)];
        }
        // Names each basic case that passed only thanks to the rule, with the cause the exact
        // comparison had found.
        for (const std::string &note : run.verdict.notes) {
            if (note.rfind("exact:", 0) == 0) {
                out += std::string("  按") + ruleTitle(own->rule) + std::string("通过：") +
                       run.row->description + std::string("；精确比较的结果：") +
                       causeTitle(note.substr(6)) + "（" + note.substr(6) + "）\n";
            }
        }
    }
    if (scored(own)) {
        auto [points, total] = scoreOf(own, report);
        out += std::string("得分：") + std::to_string(points) + "/" + std::to_string(total) + "\n";
    }
    out += std::string("各判题规则下通过的基本用例：");
    for (int rule = 0; rule < kRuleCount; rule++) {
        out += (rule == 0 ? "" : std::string("，")) + ruleTitle(static_cast<Rule>(rule)) + " " +
               std::to_string(passes[rule]) + "/" + std::to_string(basic) +
               (passes[rule] == basic ? std::string("（全部通过）") : std::string(""));
    }
    return out + "\n";
}

// Returns a piece that starts with a comma, to be put behind another member inside an open JSON
// object.
std::string exerciseJson(const std::string &name, const Report &report)
{
    const Exercise *own = teacherExercise(name);
    std::string out = ",\"exercise\":{\"name\":" + jsonString(name) + ",\"origin\":";
    if (own == nullptr) {
        return out + "\"built-in\"}";
    }
    out += jsonString(own->replacesBuiltin ? "teacher-replacing-built-in" : "teacher");
    out += ",\"folder\":" + jsonString(nameAsUtf8(own->folder));
    out += ",\"compare\":" + jsonString(ruleCode(own->rule));
    std::vector<std::array<bool, kRuleCount>> table = passesByRule(report);
    out += ",\"passes_by_rule\":{";
    for (int rule = 0; rule < kRuleCount; rule++) {
        // Starts from `built`, so a program that did not compile passes under no rule; after that
        // a single failed basic case is enough for false.
        bool all = report.built;
        for (size_t i = 0; i < report.runs.size(); i++) {
            all = all && (report.runs[i].tier != cases::Tier::basic ||
                          table[i][static_cast<size_t>(rule)]);
        }
        out += std::string(rule == 0 ? "" : ",") + jsonString(ruleCode(static_cast<Rule>(rule))) +
               ":" + (all ? "true" : "false");
    }
    out += "}";
    if (scored(own)) {
        auto [points, total] = scoreOf(own, report);
        out += ",\"score\":" + std::to_string(points) + ",\"score_total\":" + std::to_string(total);
    }
    return out + "}";
}

std::string exerciseCsv(const std::vector<Student> &students)
{
    std::string out = "\xEF\xBB\xBF"; // the BOM, as in class-report.csv
    out += "student,program,origin,compare";
    for (int rule = 0; rule < kRuleCount; rule++) {
        out += std::string(",") + ruleCode(static_cast<Rule>(rule));
    }
    out += ",score,score_total\r\n";
    for (const Student &student : students) {
        for (const Submission &submission : student.submissions) {
            const Report &report = submission.report;
            const Exercise *own = teacherExercise(submission.program);
            out += csvCell(student.name) + "," + csvCell(submission.program) + ",";
            out += own == nullptr         ? "built-in"
                   : own->replacesBuiltin ? "teacher-replacing-built-in"
                                          : "teacher";
            // Built-in examples have no rule of their own and are compared exactly.
            out += std::string(",") + ruleCode(own == nullptr ? Rule::exact : own->rule);
            std::vector<std::array<bool, kRuleCount>> table = passesByRule(report);
            for (size_t rule = 0; rule < kRuleCount; rule++) {
                bool all = report.built;
                for (size_t i = 0; i < report.runs.size(); i++) {
                    all = all && (report.runs[i].tier != cases::Tier::basic || table[i][rule]);
                }
                out += all ? ",pass" : ",fail";
            }
            // Works for a built-in example too: without weights or subtasks each basic case is
            // worth 1 point.
            auto [points, total] = scoreOf(own, report);
            out += ',';
            out += std::to_string(points);
            out += ',';
            out += std::to_string(total);
            out += "\r\n";
        }
    }
    return out;
}

// Writes dir/name/ with an exercise.txt and one cases.txt. The name must be a built-in one; a
// teacher's exercise is not looked up here.
bool exportExercise(const std::string &name, const std::string &dir, std::string *problem)
{
    const std::vector<cases::Case> *rows = cases::casesFor(name);
    if (rows == nullptr) {
        *problem = "没有叫 " + name + " 的内置例子";
        return false;
    }
    std::string casesText = utf8Of("# " + name + " 的用例，由 --export 从内置例子导出\n");
    // Keyed by file name, so a file that many cases share gets a single file line; the value tells
    // text from binary.
    std::map<std::string, bool> files;
    for (const cases::Case &row : *rows) {
        std::string text;
        if (!caseText(row, &text, problem)) {
            return false;
        }
        casesText += text;
        for (const auto *entries : {&row.before, &row.after}) {
            for (const auto &[file, entry] : *entries) {
                files[file] = isCourseTextFile(file);
            }
        }
    }
    std::string settings = utf8Of("# 课程的内置例子 " + name + "，由 --export 导出\n") +
                           "name: " + name + "\ntitle: " + name + "\ncompare: exact\n";
    for (const auto &[file, text] : files) {
        settings += "file: " + file + (text ? " text\n" : " binary\n");
    }
    std::string sep(1, separator());
    std::string folder = dir + sep + name;
    if (!makeFolder(dir) || !makeFolder(folder) ||
        !writeFile(folder + sep + kExerciseFile, settings) ||
        !writeFile(folder + sep + "cases.txt", casesText)) {
        *problem = std::string("无法写入 ") + gbkOf(nameAsUtf8(folder));
        return false;
    }
    return true;
}

// Repeats the keys, rule names and block options that the parsers accept, so it has to change
// together with them.
std::string exerciseHelp()
{
    return std::string(
        "教师的练习（--exercises 练习文件夹）：每个练习一个文件夹，里面有 exercise.txt 和用例"
        "（其余的 .txt 文件）。\n"
        "  exercise.txt 每行“名称: 值”：name 练习名，title 题目，time 秒数，memory MB，\n"
        "    file 文件名 text|binary（读写的数据文件），compare 比较方式，weight 用例名 分数，\n"
        "    subtask 分数 all|any 用例名……（这些用例全部通过 / 有一个通过才得分）。\n"
        "  比较方式：exact（精确，默认）、ignore-line-end-spaces（忽略行末空格，hustoj）、\n"
        "    ignore-final-blank-lines（忽略末尾空行，QingdaoU）、\n"
        "    ignore-spaces-and-blank-lines（忽略行末空格和空行，Hydro 的 diff -BZ）。\n"
        "  用例文件：开头是“名称: 值”行（description、tier: basic|robust、status、\n"
        "    reads-no-input: yes、windows-text-read: yes、input-ends: no（输入给完后不结束，\n"
        "    像终端一样）、judge: class_scan|address_demo、course-seconds: 秒数（标准程序用的\n"
        "    处理器时间，时限由它定）），\n"
        "    然后是块：=== input、=== output、=== before 文件名、=== after 文件名。\n"
        "    一个文件里有几个用例时，每个用例以“=== case 用例名”开头。\n"
        "    块头后的选项：-n（最后一行没有换行）、crlf、hex（十六进制字节）、\n"
        "    <<END（块到“END”一行为止），文件块还可以是 dir、fifo、link 目标。\n"
        "    程序的输入到用例给的输入为止（之后是文件结尾）；文字是 UTF-8，按 GBK 比较。\n"
        "  和内置例子同名的练习代替内置的例子。\n");
}

// Handles --export, and --exercises when just a folder follows it. True means the call was dealt
// with and *status holds the exit code, 0 or 2; false leaves *status alone.
bool exerciseCall(int argc, char **argv, Console &console, int *status)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--export") {
        if (args.size() != 3) {
            console.text(std::string("用法：--export 例子名 文件夹（写出 文件夹/例子名/）\n"));
            *status = 2;
            return true;
        }
        std::string problem;
        if (!exportExercise(args[1], args[2], &problem)) {
            console.text(problem + "\n");
            *status = 2;
            return true;
        }
        console.text(std::string("已导出：") + args[1] + " -> ");
        // The path goes out as it was typed, apart from the message, which is printed through
        // text().
        console.raw(args[2] + std::string(1, separator()) + args[1] + "\n");
        *status = 0;
        return true;
    }
    // With further arguments --exercises is not a request for the list, so the call is left to the
    // caller.
    if (args.size() == 2 && args[0] == "--exercises") {
        std::string problem;
        if (!useExercises(args[1], &problem)) {
            console.text(std::string("练习有误：") + problem + "\n");
            *status = 2;
            return true;
        }
        std::string out = std::string("可以检查的练习：\n");
        for (const std::string &name : exerciseNames()) {
            out += listLine(name);
        }
        // Exercises a package could not supply are listed with their reasons, and the status is
        // still 0.
        for (const std::string &line : exercisesLeftOut()) {
            out += std::string("  没有用：") + line + "\n";
        }
        console.text(out);
        *status = 0;
        return true;
    }
    return false;
}

} // namespace selfcheck
