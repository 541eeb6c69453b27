/*
 * Turns problem data from other judges into exercise folders. importPackage picks the source by
 * its shape (folder, zip or FPS XML); each source becomes a Files, and judgeData or the format's
 * own function fills a Plan with cases, compare rule, limits and scores. writeExercise is the
 * common last step: it converts the texts to GBK and writes the case files, then exercise.txt. A
 * false return stops the whole import, while a special-judge problem that is turned down counts as
 * success with Import::refused set. importCall puts this behind the command line and turns the
 * outcomes into exit statuses.
 */
#include "import_judges.h"

#include "class_mode.h"
#include "exercise.h"
#include "fps_reader.h"
#include "zip_reader.h"
#include "platform.h"
#include "text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace selfcheck {

namespace {

// The largest data file taken, as for an exercise's own files.
const long long fileCap = 16LL << 20;
// An FPS file holds all its problems' data.
const long long xmlCap = 64LL << 20;

// Messages are put together in GBK, so a file name is first brought to UTF-8 and then to GBK
// before it goes into one.
std::string shownName(const std::string &name)
{
    return gbkOf(nameAsUtf8(name));
}

// The size test has to come first: with a suffix longer than the text the subtraction would wrap
// round, and compare would throw for a position past the end.
bool endsWith(const std::string &text, const std::string &suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Reads a whole file, refusing one larger than cap. The size is known before anything is
// allocated, so an oversized file costs no memory.
bool readData(const std::string &path, const std::string &shown, std::string *bytes,
              std::string *problem, long long cap = fileCap)
{
    // Opened at its end so that tellg gives the size; seekg(0) below then goes back for the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        *problem = shown + "：无法读取";
        return false;
    }
    long long size = static_cast<long long>(in.tellg());
    if (size > cap) {
        *problem = shown + "：文件太大（" + std::to_string(size >> 20) + " MB，最多 " +
                   std::to_string(cap >> 20) + " MB）";
        return false;
    }
    in.seekg(0);
    bytes->assign(static_cast<size_t>(size), '\0');
    in.read(bytes->data(), static_cast<std::streamsize>(size));
    return static_cast<bool>(in) || size == 0;
}

// A judge's text as the GBK bytes the programs write: a BOM dropped, CR LF
// read as LF, UTF-8 converted. What was done goes into the notes; a line
// GBK cannot hold into the problems, and then the bytes stay as they are.
std::string asGbk(const std::string &bytes, const std::string &shown, Import *import,
                  int firstLine = 1)
{
    // Works on a copy because the steps depend on their order: the BOM goes first so that it isn't
    // counted as non-ASCII text, then the line ends, then the encoding.
    std::string text = bytes;
    std::vector<std::string> done;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
        done.push_back("去掉 BOM");
    }
    if (text.find("\r\n") != std::string::npos) {
        std::string lf;
        for (size_t i = 0; i < text.size(); i++) {
            // A CR is dropped just when an LF follows it; a lone CR is data and stays.
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                lf += text[i];
            }
        }
        text = lf;
        done.push_back("CR LF 改为 LF");
    }
    std::string gbk;
    // ASCII bytes are the same in UTF-8 and GBK, so such a text needs no conversion and gets no
    // encoding note. Text that isn't ASCII is tried as UTF-8 before it is taken as GBK.
    bool ascii = std::all_of(text.begin(), text.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        gbk = text;
    } else if (isMultibyteUtf8(text)) {
        if (utf8ToGbk(text, &gbk)) {
            done.push_back("UTF-8 转为 GBK");
        } else {
            // The first line holding a character GBK lacks.
            size_t start = 0;
            int line = 1;
            while (start < text.size()) {
                size_t end = text.find('\n', start);
                std::string piece =
                    text.substr(start, end == std::string::npos ? end : end - start);
                std::string converted;
                if (!utf8ToGbk(piece, &converted)) {
                    break;
                }
                line++;
                start = end == std::string::npos ? text.size() : end + 1;
            }
            import->problems.push_back(shown + "：第 " + std::to_string(line + firstLine - 1) +
                                       " 行有 GBK 没有的字符，按原样的字节保留");
            gbk = text;
        }
    } else {
        gbk = text; // not UTF-8: taken as GBK already
        std::string utf8;
        // The conversion to UTF-8 is just a test of whether the bytes read as GBK; its result is
        // thrown away and the bytes are kept either way.
        done.push_back(gbkToUtf8(text, &utf8) ? "按 GBK 读" : "不是文字，按字节保留");
    }
    if (!done.empty()) {
        std::string note = shown + "：";
        for (size_t i = 0; i < done.size(); i++) {
            note += (i == 0 ? "" : "，") + done[i];
        }
        // The texts of an FPS file share one shown name, so the same note would otherwise be
        // repeated for case after case.
        if (std::find(import->notes.begin(), import->notes.end(), note) == import->notes.end()) {
            import->notes.push_back(note);
        }
    }
    return gbk;
}

// A case name of the grammar's letters (others become "_").
std::string caseName(const std::string &stem)
{
    // Works byte by byte, so a character of several bytes becomes several underscores. An empty
    // stem gives "case", so the result is never empty.
    std::string name;
    for (char c : stem) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
        name += ok ? c : '_';
    }
    return name.empty() ? "case" : name;
}

bool allDigits(const std::string &text)
{
    // The empty string is not a number here, which lets callers pass the result of substr without
    // a test of their own.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "2" before "10" when both are numbers, name order otherwise.
bool naturalLess(const std::string &a, const std::string &b)
{
    // Of two digit strings the shorter is taken as the smaller number; at equal length, text order
    // is number order, so no conversion is needed and long numbers can't overflow.
    if (allDigits(a) && allDigits(b) && a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

// One test case on its way from the package to the exercise. It is filled by brace lists in field
// order, so a field put in or moved changes the meaning of those lists.
struct DataCase {
    std::string name;
    std::string input, output; // file names
    // 0 means that the package gave no points; hustojCases starts from 10 instead.
    int weight = 0;
    // Texts given as they are (an FPS item's), with where they start.
    bool given = false;
    // Used in place of the file names when given is set; the line each text starts at lets asGbk
    // report places in the XML file.
    FpsText inputText{}, outputText{};
};

// Trailing separators go first, so "data/p1/" gives "p1" and not an empty name. Both kinds of
// slash count.
std::string baseName(std::string path)
{
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) {
        path.pop_back();
    }
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool has(const std::vector<std::string> &files, const std::string &name)
{
    return std::find(files.begin(), files.end(), name) != files.end();
}

// hustoj: NAME.in with NAME.out, "[20]" in the name for the points.
void hustojCases(const std::vector<std::string> &files, std::vector<DataCase> *cases)
{
    // An input without its .out is passed over silently, since a folder may hold other files.
    for (const std::string &file : files) {
        if (!endsWith(file, ".in")) {
            continue;
        }
        std::string stem = file.substr(0, file.size() - 3);
        if (!has(files, stem + ".out")) {
            continue;
        }
        // 10 is the weight of a case with no points in its name. It matters when other cases do
        // have points: beside a[20].in, a plain b.in weighs 10.
        DataCase data{caseName(stem), file, stem + ".out", 10};
        size_t open = stem.rfind('['), close = stem.rfind(']');
        // The bracket must close the stem and hold one to six digits, which keeps atoi in range.
        // For "a[20]", open is 1 and close is 4, so the two characters from 2 are "20": weight 20,
        // name "a".
        if (open != std::string::npos && close == stem.size() - 1 && close > open + 1 &&
            allDigits(stem.substr(open + 1, close - open - 1)) && close - open - 1 <= 6) {
            data.weight = atoi(stem.substr(open + 1, close - open - 1).c_str());
            data.name = caseName(stem.substr(0, open));
        }
        cases->push_back(data);
    }
}

// QingdaoU: 1.in 1.out 2.in ..., without gaps.
bool qingdaouCases(const std::vector<std::string> &files, std::vector<DataCase> *cases,
                   std::string *problem)
{
    // Counts up from 1 until a number has no .in, so the cases come out in number order whatever
    // the order of files.
    for (int number = 1;; number++) {
        std::string stem = std::to_string(number);
        if (!has(files, stem + ".in")) {
            break;
        }
        if (!has(files, stem + ".out")) {
            *problem = stem + ".in 没有对应的 " + stem + ".out";
            return false;
        }
        cases->push_back({"case" + stem, stem + ".in", stem + ".out", 0});
    }
    // The loop above stopped at the first gap; a numbered input beyond it means that one is
    // missing. With 1.in, 2.in and 4.in there are two cases, 4 is greater than 2, and 3.in is
    // reported. Without this check the later cases would be lost unnoticed.
    for (const std::string &file : files) {
        if (endsWith(file, ".in") && allDigits(file.substr(0, file.size() - 3)) &&
            atoi(file.c_str()) > static_cast<int>(cases->size())) {
            *problem = "用例编号不连续：缺少 " + std::to_string(cases->size() + 1) + ".in";
            return false;
        }
    }
    return true;
}

// Hydro: inputN.txt/outputN.txt, or X.in with X.out or X.ans.
void hydroCases(const std::vector<std::string> &files, std::vector<DataCase> *cases)
{
    for (const std::string &file : files) {
        if (file.rfind("input", 0) == 0 && endsWith(file, ".txt")) {
            // "input" and ".txt" take 9 characters together, so "input1.txt" leaves "1" and is
            // paired with "output1.txt". "input.txt" leaves an empty middle and pairs with
            // "output.txt".
            std::string middle = file.substr(5, file.size() - 9);
            if (has(files, "output" + middle + ".txt")) {
                cases->push_back({caseName("case" + middle), file, "output" + middle + ".txt", 0});
            }
        } else if (endsWith(file, ".in")) {
            std::string stem = file.substr(0, file.size() - 3);
            // .out is tried first and the break keeps it to one case when both answers exist.
            for (const char *answer : {".out", ".ans"}) {
                if (has(files, stem + answer)) {
                    cases->push_back({caseName(stem), file, stem + answer, 0});
                    break;
                }
            }
        }
    }
    // The "case" put before the numbers above is taken off for comparing, so that case2 comes
    // before case10. The sort covers whatever *cases already held as well.
    std::sort(cases->begin(), cases->end(), [](const DataCase &a, const DataCase &b) {
        std::string x = a.name.rfind("case", 0) == 0 ? a.name.substr(4) : a.name;
        std::string y = b.name.rfind("case", 0) == 0 ? b.name.substr(4) : b.name;
        return naturalLess(x, y);
    });
}

// Trimmed of quotes too, as YAML's values may be.
std::string unquoted(const std::string &text)
{
    // Strips any mix of blanks and quotes from both ends, without checking that quotes match. The
    // \r in the set also takes care of files with CR LF line ends. Text made of nothing else gives
    // "".
    size_t start = text.find_first_not_of(" \t\r\"'");
    size_t end = text.find_last_not_of(" \t\r\"'");
    return start == std::string::npos ? "" : text.substr(start, end - start + 1);
}

// "1s", "1000ms", "1.5s" as whole seconds (rounded up); 0 when unreadable.
int secondsOf(const std::string &value)
{
    // atof reads the leading number and leaves the unit. "1500ms" is 1500 / 1000 = 1.5, which
    // gives 2: rounding up never makes a limit tighter than the judge's.
    double number = atof(value.c_str());
    if (endsWith(value, "ms")) {
        number /= 1000;
    }
    int seconds = static_cast<int>(number);
    return number > seconds ? seconds + 1 : seconds;
}

// "256m", "256MB", "512" as MB; 0 when unreadable.
int megabytesOf(const std::string &value)
{
    // The unit is looked for anywhere in the value, in either case: "262144k" gives 256, "1g"
    // gives 1024, and "256m" or a bare "256" stays 256.
    int number = atoi(value.c_str());
    std::string lower;
    for (char c : value) {
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (lower.find('k') != std::string::npos) {
        number /= 1024;
    } else if (lower.find('g') != std::string::npos) {
        number *= 1024;
    }
    return number;
}

// A package's files: a folder's, or those of a zip under one of its
// folders. Names are as the folder holds them, or UTF-8 for a zip.
struct Files {
    // A common face for folders and zips, so that judgeData and writeExercise needn't know where
    // the bytes come from.
    std::string shown; // the package as the lines name it (GBK)
    std::vector<std::string> names;
    // Takes a name from names, the buffer and the problem line, and returns false on failure. For
    // an FPS file it stays empty, and calling an empty std::function throws, so those cases must
    // have given set.
    std::function<bool(const std::string &, std::string *, std::string *)> read;

    std::string shownFile(const std::string &name) const
    {
        return shown + "/" + shownName(name);
    }
    bool has(const std::string &name) const
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

// What one exercise is to be, before its texts are read.
struct Plan {
    // Filled by the format's code and then handed to writeExercise by value, which goes on to
    // change names and the compare rule in its own copy.
    std::string name, title; // title UTF-8
    std::string format, compare;
    // 0 means no limit was found, and then no line is written for it.
    int timeSeconds = 0, megabytes = 0;
    std::vector<DataCase> cases;
    std::vector<std::string> notes;
    // Any text here makes writeExercise refuse the exercise, or fall back to exact comparing when
    // the options allow it.
    std::string specialJudge; // why the exercise needs one (GBK), or ""
    // Subtasks scored together: score, all (or any), their input files.
    struct Group {
        int score = 0;
        bool all = true;
        std::vector<std::string> inputs;
    };
    // Cases in a group take their points from the group's score, so their own weight stays 0.
    std::vector<Group> groups;
    std::string solution, solutionFile;
};

// A small JSON reader for the judges' info and problem files: values
// nested at most 64 deep, strings as UTF-8.
struct Json {
    // One struct serves all kinds; kind tells which of the fields below counts. A lookup that
    // finds nothing gives the null value, with empty text, 0 and false, so callers read optional
    // keys without testing for them first.
    enum Kind { null, boolean, number, string, array, object } kind = null;
    bool truth = false;
    double value = 0;
    std::string text;
    std::vector<Json> items;       // an array's, or an object's values
    std::vector<std::string> keys; // an object's, one for each value

    const Json &operator[](const std::string &key) const
    {
        // Shared by all failed lookups, so the returned reference stays good and lookups can be
        // chained. When a key is repeated, the first one wins.
        static const Json none;
        for (size_t i = 0; i < keys.size() && i < items.size(); i++) {
            if (keys[i] == key) {
                return items[i];
            }
        }
        return none;
    }
};

// A recursive-descent parser over a text it merely refers to: the string must outlive the reader.
// at_ is the next unread byte and never goes past the end of the text, which word() relies on when
// it calls compare.
class JsonReader {
  public:
    explicit JsonReader(const std::string &text) : text_(text)
    {
    }
    bool document(Json *out)
    {
        // What follows the value may be blank and nothing else; otherwise the document is
        // rejected.
        return value(out, 0) && (skip(), at_ == text_.size());
    }

  private:
    const std::string &text_;
    size_t at_ = 0;

    void skip()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t')) {
            at_++;
        }
    }
    bool word(const char *expected)
    {
        std::string want = expected;
        // Moves on after a match and leaves at_ alone otherwise, so callers can try one word after
        // another.
        if (text_.compare(at_, want.size(), want) != 0) {
            return false;
        }
        at_ += want.size();
        return true;
    }
    static void utf8(unsigned long code, std::string *out)
    {
        // The number of bytes follows from the code's size: below 0x80 one, below 0x800 two, below
        // 0x10000 three, and four above that.
        if (code < 0x80) {
            *out += static_cast<char>(code);
        } else if (code < 0x800) {
            *out += static_cast<char>(0xC0 | (code >> 6));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out += static_cast<char>(0xE0 | (code >> 12));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | (code >> 18));
            *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    bool hex4(unsigned long *code)
    {
        // The length is checked once for all four digits, so the loop can index without checking
        // again.
        if (at_ + 4 > text_.size()) {
            return false;
        }
        *code = 0;
        for (int i = 0; i < 4; i++) {
            char c = text_[at_++];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) {
                return false;
            }
            *code = *code * 16 + static_cast<unsigned long>(digit);
        }
        return true;
    }
    bool stringValue(std::string *out)
    {
        // The caller has already seen the opening quote. Text is appended to *out, which therefore
        // has to come in empty.
        at_++; // the quote
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (at_ >= text_.size()) {
                return false;
            }
            char escaped = text_[at_++];
            // The two strings run in parallel: the letter after the backslash at a place in plain
            // stands for the character at the same place in meant.
            const std::string plain = "\"\\/bfnrt";
            const std::string meant = "\"\\/\b\f\n\r\t";
            size_t which = plain.find(escaped);
            if (which != std::string::npos) {
                *out += meant[which];
                continue;
            }
            unsigned long code = 0, low = 0;
            if (escaped != 'u' || !hex4(&code)) {
                return false;
            }
            if (code >= 0xD800 && code < 0xDC00 && word("\\u") && hex4(&low) && low >= 0xDC00 &&
                low < 0xE000) {
                // Joins a surrogate pair into one code point. For D83D DE00: 0x3D shifted left by
                // 10 is 0xF400, DE00 - DC00 is 0x200, and with 0x10000 the sum is 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            utf8(code, out);
        }
        // The loop also ends when the text runs out; a string without its closing quote fails
        // here.
        return at_ < text_.size() && text_[at_++] == '"';
    }
    bool value(Json *out, int depth)
    {
        skip();
        // The depth limit bounds the recursion, so deeply nested input is an error and doesn't use
        // up the stack.
        if (at_ >= text_.size() || depth > 64) {
            return false;
        }
        char c = text_[at_];
        if (c == '"') {
            out->kind = Json::string;
            return stringValue(&out->text);
        }
        if (c == '{' || c == '[') {
            bool object = c == '{';
            out->kind = object ? Json::object : Json::array;
            at_++;
            skip();
            // An empty array or object has to be caught here, since the loop below expects a value
            // at each turn.
            if (at_ < text_.size() && text_[at_] == (object ? '}' : ']')) {
                at_++;
                return true;
            }
            while (true) {
                std::string key;
                if (object) {
                    skip();
                    if (at_ >= text_.size() || text_[at_] != '"' || !stringValue(&key)) {
                        return false;
                    }
                    skip();
                    if (!word(":")) {
                        return false;
                    }
                }
                Json item;
                if (!value(&item, depth + 1)) {
                    return false;
                }
                if (object) {
                    // Key and value are added together, after the value has been read, so keys[i]
                    // keeps belonging to items[i].
                    out->keys.push_back(key);
                }
                out->items.push_back(std::move(item));
                skip();
                // A comma leads back to the top of the loop, where another value is required; a
                // trailing comma as in [1,] is therefore an error.
                if (word(",")) {
                    continue;
                }
                return word(object ? "}" : "]");
            }
        }
        if (word("true") || word("false")) {
            out->kind = Json::boolean;
            // Tells which word was matched from its last two letters: "true" ends in "ue", "false"
            // in "se".
            out->truth = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
            return true;
        }
        if (word("null")) {
            // Nothing to set: a fresh Json is already null.
            return true;
        }
        char *end = nullptr;
        out->value = strtod(text_.c_str() + at_, &end);
        // strtod has moved nowhere, so what stands here is no JSON value at all.
        if (end == text_.c_str() + at_) {
            return false;
        }
        out->kind = Json::number;
        at_ = static_cast<size_t>(end - text_.c_str());
        return true;
    }
};

bool readJson(const Files &files, const std::string &name, Json *json, std::string *problem)
{
    std::string text;
    if (!files.read(name, &text, problem)) {
        return false;
    }
    // A BOM isn't one of the blanks that the parser skips, so it has to go before parsing.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    if (!JsonReader(text).document(json)) {
        *problem = files.shownFile(name) + "：不是正确的 JSON";
        return false;
    }
    return true;
}

// The Hydro config's top keys and its subtasks: time, memory, and each
// subtask's score shared by its cases.
bool hydroConfig(const Files &files, Plan *plan, std::string *problem)
{
    // Reads the YAML line by line as "key: value" and not with a full parser. plan->cases must be
    // filled already, because the scores are put on its cases by input name.
    std::string config;
    if (!files.read("config.yaml", &config, problem)) {
        return false;
    }
    struct Read {
        int score = 0;
        std::string type = "min";
        std::vector<std::string> inputs;
    };
    std::vector<Read> subtasks;
    bool inSubtasks = false;
    size_t start = 0;
    while (start < config.size()) {
        size_t end = config.find('\n', start);
        std::string line = config.substr(start, end == std::string::npos ? end : end - start);
        // Moved on before the tests below, since each "continue" relies on start already being at
        // the next line.
        start = end == std::string::npos ? config.size() : end + 1;
        size_t colon = line.find(':');
        if (unquoted(line).empty() || colon == std::string::npos || line[0] == '#') {
            continue;
        }
        std::string key = unquoted(line.substr(0, colon));
        std::string value = unquoted(line.substr(colon + 1));
        // A line starting with neither a blank nor a dash is a top key: "subtasks" opens the
        // block, and the next such key closes it.
        if (line[0] != ' ' && line[0] != '-') {
            inSubtasks = key == "subtasks";
        } else if (inSubtasks) {
            size_t dash = line.find_first_not_of(' ');
            bool item = line[dash] == '-';
            // For "  - score: 20" the trimmed key is "- score"; the dash goes, then the blank
            // behind it, leaving "score".
            key = unquoted(key.substr(item ? 1 : 0));
            // "- score:" (or another first key) at the subtasks' own
            // indentation starts a subtask.
            if (item && key != "input" && key != "output") {
                subtasks.emplace_back();
            }
            // Lines of the block that come before its first item belong to no subtask.
            if (subtasks.empty()) {
                continue;
            }
            if (key == "score") {
                subtasks.back().score = atoi(value.c_str());
            } else if (key == "type") {
                subtasks.back().type = value;
            } else if (key == "input") {
                subtasks.back().inputs.push_back(value);
            }
            continue;
        }
        if (key == "time") {
            plan->timeSeconds = secondsOf(value);
        } else if (key == "memory") {
            plan->megabytes = megabytesOf(value);
        } else if (key == "checker_type" && value == "strict") {
            plan->compare = "exact";
        } else if ((key == "checker_type" && value != "default") ||
                   (key == "type" && value != "default")) {
            plan->specialJudge =
                files.shownFile("config.yaml") + "：" + key + " 是 " + gbkOf(value) + "（特判）";
        }
    }
    // Hydro's "sum": the score shared by the cases (the first takes what
    // does not divide), each judged on its own; "min" needs them all,
    // "max" one of them.
    for (const Read &subtask : subtasks) {
        if (subtask.inputs.empty()) {
            continue;
        }
        // With a single case, "all" and "any" mean the same as the case itself, so such a subtask
        // becomes a plain weight below and needs no group.
        if (subtask.type != "sum" && subtask.inputs.size() > 1) {
            plan->groups.push_back({subtask.score, subtask.type != "max", subtask.inputs});
            continue;
        }
        for (size_t i = 0; i < subtask.inputs.size(); i++) {
            int count = static_cast<int>(subtask.inputs.size());
            // A score of 100 over 3 cases gives 34, 33 and 33: 100 / 3 is 33, and the remainder 1
            // goes to the first. The shares add up to the score again.
            int share = subtask.score / count + (i == 0 ? subtask.score % count : 0);
            for (DataCase &data : plan->cases) {
                // Matched by input file name; a case that isn't this input keeps the weight it
                // has.
                data.weight = data.input == subtask.inputs[i] ? share : data.weight;
            }
        }
    }
    if (!subtasks.empty()) {
        plan->notes.push_back(files.shownFile("config.yaml") +
                              "：子任务：min 要全部用例通过，max 要一个，sum 的分数平分给用例");
    }
    return true;
}

// Without subtasks in config.yaml, names like a1-2.in (subtask 1, case 2)
// make them, as Hydro reads such names: 100 points shared by the
// subtasks, each earned when all its cases pass.
void hydroNamedSubtasks(const Files &files, Plan *plan)
{
    // An ordered map, so the subtasks come out by number and begin() is the lowest, which takes
    // the remainder.
    std::map<int, std::vector<std::string>> subtasks;
    for (const DataCase &data : plan->cases) {
        std::string stem = data.input.substr(0, data.input.rfind('.'));
        size_t digits = stem.find_first_of("0123456789");
        size_t dash = stem.find('-', digits == std::string::npos ? 0 : digits);
        // For "a1-2" digits is 1 and dash is 2: "1" is the subtask and "2" the case. Both parts
        // must be digits, and the limit of six keeps atoi in range. Nothing in *plan has been
        // changed up to here, so one name outside the scheme leaves the plan as it was.
        if (digits == std::string::npos || dash == std::string::npos ||
            !allDigits(stem.substr(digits, dash - digits)) || !allDigits(stem.substr(dash + 1)) ||
            dash - digits > 6) {
            return; // a case outside the scheme: no subtasks
        }
        subtasks[atoi(stem.substr(digits, dash - digits).c_str())].push_back(data.input);
    }
    // A single subtask would make the whole exercise all or nothing, so the cases then keep
    // scoring one by one.
    if (subtasks.size() < 2) {
        return;
    }
    int count = static_cast<int>(subtasks.size());
    // Three subtasks get 100 / 3 + 100 % 3 = 34 for the first and 33 for each of the others, 100
    // together.
    int first = 100 / count + 100 % count;
    for (const auto &[number, inputs] : subtasks) {
        int score = number == subtasks.begin()->first ? first : 100 / count;
        if (inputs.size() == 1) {
            for (DataCase &data : plan->cases) {
                data.weight = data.input == inputs[0] ? score : data.weight;
            }
        } else {
            plan->groups.push_back({score, true, inputs});
        }
    }
    plan->notes.push_back(files.shown + "：按文件名分成 " + std::to_string(count) +
                          " 个子任务（aN-M：子任务 N 的第 M 个用例），共 100 分，"
                          "子任务的用例全部通过才得分");
}

// Which judge's data the files are, and their cases, rule and limits.
bool judgeData(const Files &files, Plan *plan, std::string *problem)
{
    // The first name found is enough: the exercise needs a special judge, and the name is just for
    // the message.
    for (const char *checker : {"spj.cc", "spj.c", "spj.cpp", "spj", "checker.cc", "checker.cpp"}) {
        if (files.has(checker)) {
            plan->specialJudge = files.shownFile(checker) + "：是特判程序";
        }
    }
    // The order of the tests matters. info marks QingdaoU; config.yaml, .ans or inputN.txt mark
    // Hydro; hustoj has no mark of its own and takes what is left.
    if (files.has("info")) {
        plan->format = "qingdaou";
        Json info;
        if (!readJson(files, "info", &info, problem)) {
            return false;
        }
        if (info["spj"].truth) {
            plan->specialJudge = files.shownFile("info") + "：是特判（spj）的题目";
        }
        std::string why;
        if (!qingdaouCases(files.names, &plan->cases, &why)) {
            *problem = files.shown + "：" + why;
            return false;
        }
        plan->compare = "qingdaou";
    } else if (files.has("config.yaml") ||
               std::any_of(files.names.begin(), files.names.end(), [](const std::string &file) {
                   return endsWith(file, ".ans") ||
                          (file.rfind("input", 0) == 0 && endsWith(file, ".txt"));
               })) {
        plan->format = "hydro";
        // The cases have to be there before hydroConfig puts weights on them, and the compare rule
        // is set before it too, because "checker_type: strict" replaces it.
        hydroCases(files.names, &plan->cases);
        plan->compare = "hydro";
        if (files.has("config.yaml") && !hydroConfig(files, plan, problem)) {
            return false;
        }
        // Names are used for subtasks only when the config gave no groups and no weights, so
        // explicit scores win over the naming scheme.
        if (plan->groups.empty() &&
            std::all_of(plan->cases.begin(), plan->cases.end(),
                        [](const DataCase &data) { return data.weight == 0; })) {
            hydroNamedSubtasks(files, plan);
        }
    } else {
        plan->format = "hustoj";
        hustojCases(files.names, &plan->cases);
        plan->compare = "hustoj";
        if (files.has("judge.conf")) {
            std::string conf;
            if (!files.read("judge.conf", &conf, problem)) {
                return false;
            }
            size_t at = conf.find("OJ_IGNORE_ESOL");
            if (at != std::string::npos) {
                size_t equals = conf.find('=', at);
                // A value of 0 means that line-end blanks are not to be ignored, so the plain
                // hustoj rule gives way to exact comparing.
                if (equals != std::string::npos && atoi(conf.c_str() + equals + 1) == 0) {
                    plan->compare = "exact";
                }
            }
        }
    }
    if (plan->cases.empty()) {
        *problem = files.shown + "：没有找到用例（hustoj 的 NAME.in/NAME.out、QingdaoU 的 info 和 "
                                 "1.in/1.out、Hydro 的 input1.txt/output1.txt 或 config.yaml）";
        return false;
    }
    return true;
}

// Writes the plan as DIR/NAME; the import's lines go into *import.
bool writeExercise(const Files &files, Plan plan, const std::string &dir,
                   const ImportOptions &options, Import *import, std::string *problem)
{
    // The name is a folder's: never "." or "..", nor hidden, and as long as
    // an exercise's name may be.
    if (plan.name.empty() || plan.name[0] == '.') {
        // "." becomes "_." and ".x" becomes "_.x"; the result can't lead out of dir.
        plan.name = "_" + plan.name;
    }
    plan.name = plan.name.substr(0, 64);
    import->format = plan.format;
    import->name = plan.name;
    import->cases = plan.cases.size();
    import->notes = plan.notes;
    std::string sep(1, separator());
    if (!plan.specialJudge.empty()) {
        if (!options.specialJudgeExact) {
            import->refused = plan.specialJudge + "：不能导入（特判的题目，要按精确比较导入时加 "
                                                  "--spj-exact）";
            // Returns true although nothing is written: the caller goes on with the package's
            // other problems and finds the reason in refused.
            return true;
        }
        import->notes.push_back(plan.specialJudge + "：特判不能导入，按精确比较检查");
        // Replaces whatever rule the format chose, because that rule was never meant to stand in
        // for the special judge.
        plan.compare = "exact";
    }
    std::string settings;
    // exercise.txt is written in UTF-8, as the title already is, so this heading is converted from
    // GBK before the rest is added.
    gbkToUtf8("# 从 " + plan.format + " 的数据导入\n", &settings);
    settings += "name: " + plan.name + "\ntitle: " + (plan.title.empty() ? plan.name : plan.title) +
                "\ncompare: " + plan.compare + "\n";
    if (plan.timeSeconds > 0) {
        // Limits are cut to 600 seconds here and 4096 MB below, however large the package's own
        // are.
        settings += "time: " + std::to_string(std::min(plan.timeSeconds, 600)) + "\n";
    }
    if (plan.megabytes > 0) {
        settings += "memory: " + std::to_string(std::min(plan.megabytes, 4096)) + "\n";
    }
    bool weighted = !plan.groups.empty() ||
                    std::any_of(plan.cases.begin(), plan.cases.end(), [](const DataCase &data) {
                        // When the weights are all 10 or 0 there is nothing to tell the cases
                        // apart, and the settings stay free of weight lines. One other value, or a
                        // group, turns the lines on, and then the 10s are written as well.
                        return data.weight != 10 && data.weight != 0;
                    });
    // Every file is read once first, so that a damaged one leaves nothing
    // written; then the cases go out in files of about 4 MB, so that a big
    // package is never whole in memory and each file stays within what an
    // exercise's file may be.
    for (const DataCase &data : plan.cases) {
        // One buffer for both reads: just their success counts here, and the bytes are read again
        // when the case is written.
        std::string bytes;
        if (!data.given && (!files.read(data.input, &bytes, problem) ||
                            !files.read(data.output, &bytes, problem))) {
            return false;
        }
    }
    std::string folder = dir + sep + plan.name;
    int parts = 0;
    // Counts the part before naming it, so the files are cases.txt, cases_2.txt, cases_3.txt and
    // so on.
    auto flush = [&](const std::string &part) {
        parts++;
        std::string name = parts == 1 ? "cases.txt" : "cases_" + std::to_string(parts) + ".txt";
        return writeFile(folder + sep + name, part);
    };
    std::string text;
    std::map<std::string, int> seen;
    for (size_t i = 0; i < plan.cases.size(); i++) {
        // A reference, since the name settled here is the one that the weight line and the subtask
        // lines must use.
        DataCase &data = plan.cases[i];
        // A name of other letters (Chinese) is numbered, and keeps its file's
        // name as the description.
        std::string description;
        // Such a name was turned into underscores by caseName. The third case of the package
        // becomes "case3".
        if (std::none_of(data.name.begin(), data.name.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            })) {
            data.name = "case" + std::to_string(i + 1);
            description = nameAsUtf8(data.input);
        }
        // Two files can give one name: test[20].in and test[30].in both come down to "test", and
        // the second becomes "test_2".
        if (seen[data.name]++ > 0) {
            data.name += "_" + std::to_string(seen[data.name]);
        }
        std::string input, output;
        if (data.given) {
            // The texts come from the middle of the XML file, so their starting line is passed on
            // for the messages.
            input = asGbk(data.inputText.bytes, files.shown, import, data.inputText.line);
            output = asGbk(data.outputText.bytes, files.shown, import, data.outputText.line);
        } else {
            if (!files.read(data.input, &input, problem) ||
                !files.read(data.output, &output, problem)) {
                return false;
            }
            input = asGbk(input, files.shownFile(data.input), import);
            output = asGbk(output, files.shownFile(data.output), import);
        }
        text += "=== case " + data.name + "\n";
        if (!description.empty()) {
            text += "description: " + description + "\n";
        }
        text += blockFor("=== input", input);
        text += blockFor("=== output", output);
        if (weighted && data.weight > 0) {
            settings += "weight: " + data.name + " " + std::to_string(data.weight) + "\n";
        }
        // Checked after a whole case was added, so a case is never split between files; a part can
        // pass 4 MB by up to the size of its last case.
        if (text.size() > (size_t(4) << 20)) {
            if (!flush(text)) {
                *problem = "无法写入 " + shownName(folder);
                return false;
            }
            text.clear();
        }
    }
    // Has to come after the loop over the cases, which may have renamed them. The groups hold
    // input file names, and these are turned into final case names here, as in "subtask: 40 all
    // a1-1 a1-2".
    for (const Plan::Group &group : plan.groups) {
        std::string line =
            "subtask: " + std::to_string(group.score) + (group.all ? " all" : " any");
        for (const std::string &input : group.inputs) {
            for (const DataCase &data : plan.cases) {
                line += data.input == input ? " " + data.name : "";
            }
        }
        settings += line + "\n";
    }
    // Writes what is left since the last flush; when the last case was just flushed, no empty file
    // is made.
    if (!text.empty() && !flush(text)) {
        *problem = "无法写入 " + shownName(folder);
        return false;
    }
    // The parts of an earlier import beyond these.
    for (int stale = parts + 1;; stale++) {
        std::string name = folder + sep + "cases_" + std::to_string(stale) + ".txt";
        if (!isRegularFile(name) || std::remove(name.c_str()) != 0) {
            break;
        }
    }
    if (!writeFile(folder + sep + "exercise.txt", settings) ||
        (!plan.solution.empty() && !writeFile(folder + sep + plan.solutionFile, plan.solution))) {
        *problem = "无法写入 " + shownName(folder);
        return false;
    }
    if (!plan.solution.empty()) {
        import->notes.push_back(shownName(plan.name + "/" + plan.solutionFile) +
                                "：题目带的标准程序（可以用 --record 检查用例）");
    }
    return true;
}

// Gives the file name for a solution in the language, or "" for one that isn't C or C++, and then
// the solution isn't kept. "C (GCC)" is C by its first two characters, "C++17" is C++.
std::string extensionFor(const std::string &language)
{
    std::string lower;
    for (char c : language) {
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (lower == "c" || lower.rfind("c ", 0) == 0 || lower == "gcc") {
        return "solution.c";
    }
    return lower.find("c++") != std::string::npos || lower.find("cpp") != std::string::npos ||
                   lower.find("g++") != std::string::npos
               ? "solution.cpp"
               : "";
}

Files folderFiles(const std::string &package)
{
    Files files;
    files.shown = shownName(package);
    files.names = filesIn(package);
    // Sorted so that the order of the cases doesn't depend on how the system lists a folder.
    std::sort(files.names.begin(), files.names.end());
    std::string shown = files.shown;
    // The path and the shown name are captured as copies, because the function outlives this call
    // inside the returned Files.
    files.read = [package, shown](const std::string &name, std::string *bytes,
                                  std::string *problem) {
        return readData(package + std::string(1, separator()) + name, shown + "/" + shownName(name),
                        bytes, problem);
    };
    return files;
}

// The zip's files directly in the folder prefix ("" or "a/b/").
Files zipFiles(ZipReader &zip, const std::string &shown, const std::string &prefix)
{
    Files files;
    files.shown =
        shown + (prefix.empty() ? "" : "/" + shownName(prefix.substr(0, prefix.size() - 1)));
    // The prefix must be followed by a name without another slash: for "a/", "a/1.in" is taken as
    // "1.in" and "a/b/1.in" is left out.
    for (const ZipEntry &entry : zip.entries()) {
        if (!entry.folder && entry.name.rfind(prefix, 0) == 0 &&
            entry.name.find('/', prefix.size()) == std::string::npos) {
            files.names.push_back(entry.name.substr(prefix.size()));
        }
    }
    std::sort(files.names.begin(), files.names.end());
    // Captured as a pointer, so the ZipReader has to outlive the returned Files. Entries are
    // looked up by full name again at each read.
    ZipReader *reader = &zip;
    files.read = [reader, prefix](const std::string &name, std::string *bytes,
                                  std::string *problem) {
        for (const ZipEntry &entry : reader->entries()) {
            if (entry.name == prefix + name) {
                return reader->read(entry, bytes, problem);
            }
        }
        *problem = "zip 里没有 " + shownName(prefix + name);
        return false;
    };
    return files;
}

std::string stemOf(const std::string &path)
{
    std::string base = baseName(path);
    size_t dot = base.rfind('.');
    // A dot in first place begins a name and not an extension, so ".data" stays whole.
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// An exercise name from a judge's id or title, or the fallback.
std::string exerciseName(const std::string &wanted, const std::string &fallback)
{
    // A title that doesn't fit is dropped for the fallback as a whole: "Hello World" gives
    // "Hello_World", while "A+B Problem" falls back because of the plus sign, which would
    // otherwise leave a mangled name.
    bool usable = !wanted.empty() && wanted.size() <= 64 &&
                  std::all_of(wanted.begin(), wanted.end(), [](char c) {
                      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ' ';
                  });
    std::string name = usable ? caseName(wanted) : caseName(fallback);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// QingdaoU's problem export: N/problem.json and N/testcase/ for each N.
bool qingdaouExport(ZipReader &zip, const std::string &shown, const std::string &stem,
                    const std::string &dir, const ImportOptions &options,
                    std::vector<Import> *imports, std::string *problem)
{
    // The folder names in front of /problem.json, one level deep, sorted so that 2 is imported
    // before 10.
    std::vector<std::string> problems;
    for (const ZipEntry &entry : zip.entries()) {
        size_t slash = entry.name.find('/');
        if (slash != std::string::npos && entry.name.substr(slash) == "/problem.json") {
            problems.push_back(entry.name.substr(0, slash));
        }
    }
    std::sort(problems.begin(), problems.end(), naturalLess);
    for (const std::string &number : problems) {
        // Two views of one zip: the problem's own folder for problem.json, and its testcase folder
        // for the data.
        Files top = zipFiles(zip, shown, number + "/");
        Json json;
        if (!readJson(top, "problem.json", &json, problem)) {
            return false;
        }
        Files files = zipFiles(zip, shown, number + "/testcase/");
        Plan plan;
        plan.format = "qingdaou";
        plan.compare = "qingdaou";
        // An id that is missing, or stored as a number, has empty text and leads to the fallback,
        // for example "export_3".
        plan.name = exerciseName(json["display_id"].text, stem + "_" + number);
        plan.title = json["title"].text;
        // Goes through secondsOf so that milliseconds are rounded up as elsewhere: 1500 gives 2. A
        // missing limit reads as 0 and stays unset.
        plan.timeSeconds =
            secondsOf(std::to_string(static_cast<long long>(json["time_limit"].value)) + "ms");
        plan.megabytes = static_cast<int>(json["memory_limit"].value);
        // The key can hold an object describing the special judge or a plain true; either one
        // counts.
        if (json["spj"].kind == Json::object || json["spj"].truth) {
            plan.specialJudge = top.shownFile("problem.json") + "：是特判（spj）的题目";
        }
        std::string why;
        if (!qingdaouCases(files.names, &plan.cases, &why)) {
            *problem = files.shown + "：" + why;
            return false;
        }
        if (plan.cases.empty()) {
            *problem = files.shown + "：没有用例（1.in/1.out ……）";
            return false;
        }
        // OI problems score each case.
        if (json["rule_type"].text == "OI") {
            // The scores are listed by input file name, so they are matched by name and not by
            // position.
            for (const Json &score : json["test_case_score"].items) {
                for (DataCase &data : plan.cases) {
                    if (data.input == score["input_name"].text) {
                        data.weight = static_cast<int>(score["score"].value);
                    }
                }
            }
        }
        for (const Json &answer : json["answers"].items) {
            std::string file = extensionFor(answer["language"].text);
            // The first answer in C or C++ that has code is kept, and later ones are passed over.
            if (plan.solution.empty() && !file.empty()) {
                plan.solution = answer["code"].text;
                plan.solutionFile = file;
            }
        }
        // Added before the writing, since writeExercise fills the entry in place. On failure it
        // stays in *imports, next to those of the problems already written.
        imports->emplace_back();
        if (!writeExercise(files, plan, dir, options, &imports->back(), problem)) {
            return false;
        }
    }
    return true;
}

bool importZip(const std::string &package, const std::string &dir, const ImportOptions &options,
               std::vector<Import> *imports, std::string *problem)
{
    std::string shown = shownName(package);
    ZipReader zip;
    ZipLimits limits;
    // Holds an entry in a zip to the same size limit as a file in a folder.
    limits.entryBytes = static_cast<unsigned long long>(fileCap);
    if (!zip.open(package, shown, limits, problem)) {
        return false;
    }
    std::string stem = stemOf(package);
    // One problem.json a level down is enough to make this a QingdaoU export, so the test comes
    // before any guess about where plain data lies.
    for (const ZipEntry &entry : zip.entries()) {
        size_t slash = entry.name.find('/');
        if (slash != std::string::npos && entry.name.substr(slash) == "/problem.json") {
            return qingdaouExport(zip, shown, stem, dir, options, imports, problem);
        }
    }
    // The data at the top, in Hydro's testdata/, or in one folder.
    std::set<std::string> tops;
    bool topFiles = false, testdata = false;
    for (const ZipEntry &entry : zip.entries()) {
        size_t slash = entry.name.find('/');
        if (slash == std::string::npos) {
            topFiles = true;
        } else {
            tops.insert(entry.name.substr(0, slash + 1));
            testdata = testdata || entry.name.rfind("testdata/", 0) == 0;
        }
    }
    // testdata/ wins even beside other files at the top. Otherwise a single folder with nothing
    // next to it is entered, as when a whole folder was zipped, and in the remaining cases the top
    // itself is used.
    std::string prefix = testdata                        ? "testdata/"
                         : !topFiles && tops.size() == 1 ? *tops.begin()
                                                         : "";
    Files files = zipFiles(zip, shown, prefix);
    Plan plan;
    plan.name = caseName(stem);
    if (!judgeData(files, &plan, problem)) {
        return false;
    }
    imports->emplace_back();
    return writeExercise(files, plan, dir, options, &imports->back(), problem);
}

bool importFps(const std::string &package, const std::string &bytes, const std::string &dir,
               const ImportOptions &options, std::vector<Import> *imports, std::string *problem)
{
    // Has a shown name and no read function: the texts are already in memory, and each case below
    // is made with given set to true.
    Files files;
    files.shown = shownName(package);
    std::vector<FpsItem> items;
    if (!readFps(bytes, files.shown, &items, problem)) {
        return false;
    }
    // BOM and line ends concern the file as a whole, so they are noted once here and copied into
    // each problem's plan.
    std::vector<std::string> fileNotes;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        fileNotes.push_back(files.shown + "：去掉 BOM");
    }
    if (bytes.find("\r\n") != std::string::npos) {
        fileNotes.push_back(files.shown + "：CR LF 改为 LF");
    }
    std::string stem = stemOf(package);
    std::set<std::string> names;
    for (size_t i = 0; i < items.size(); i++) {
        const FpsItem &item = items[i];
        Plan plan;
        plan.format = "fps";
        plan.compare = "exact";
        plan.name = exerciseName(item.title, stem + "_" + std::to_string(i + 1));
        // Two problems may share a title. The second then takes the file's stem and its number, so
        // that it doesn't overwrite the first one's folder.
        if (!names.insert(plan.name).second) {
            plan.name = caseName(stem + "_" + std::to_string(i + 1));
        }
        plan.title = item.title;
        // A part of a second counts as a whole one, so 0.5 gives 1; a limit of 0 or less is left
        // unset.
        plan.timeSeconds = item.timeSeconds > 0 ? secondsOf(std::to_string(item.timeSeconds)) : 0;
        // Cut down while still a wide number, so the cast to int can't overflow.
        plan.megabytes = static_cast<int>(std::min<long long>(item.memoryMegabytes, 4096));
        plan.notes = fileNotes;
        if (item.specialJudge) {
            plan.specialJudge = files.shown + "：第 " + std::to_string(i + 1) + " 题（" +
                                gbkOf(item.title) + "）有特判程序（<spj>）";
        }
        // Samples become cases like the tests do, but under names of their own, "sample1" beside
        // "test1", so the two numberings don't clash.
        for (size_t k = 0; k < item.samples.size(); k++) {
            DataCase data{"sample" + std::to_string(k + 1),
                          "",
                          "",
                          0,
                          true,
                          item.samples[k].first,
                          item.samples[k].second};
            plan.cases.push_back(data);
        }
        for (size_t k = 0; k < item.tests.size(); k++) {
            DataCase data{"test" + std::to_string(k + 1),
                          "",
                          "",
                          0,
                          true,
                          item.tests[k].first,
                          item.tests[k].second};
            plan.cases.push_back(data);
        }
        if (plan.cases.empty()) {
            *problem = files.shown + "：第 " + std::to_string(i + 1) + " 题没有用例";
            return false;
        }
        plan.solutionFile = extensionFor(item.solutionLanguage);
        // Without a file name there is nowhere to put the code, so both are left empty and
        // writeExercise skips the solution.
        plan.solution = plan.solutionFile.empty() ? "" : item.solution;
        imports->emplace_back();
        if (!writeExercise(files, plan, dir, options, &imports->back(), problem)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Folders come first, then zips, and whatever remains is read whole and tried as FPS. Results are
// appended to *imports; on false it may already hold entries from problems handled before the
// failing one.
bool importPackage(const std::string &package, const std::string &dir, std::vector<Import> *imports,
                   std::string *problem, const ImportOptions &options)
{
    if (isFolder(package)) {
        Files files = folderFiles(package);
        Plan plan;
        plan.name = caseName(baseName(package));
        if (!judgeData(files, &plan, problem)) {
            return false;
        }
        imports->emplace_back();
        return writeExercise(files, plan, dir, options, &imports->back(), problem);
    }
    if (!isRegularFile(package)) {
        *problem = "找不到 " + shownName(package);
        return false;
    }
    if (looksLikeZip(package)) {
        return importZip(package, dir, options, imports, problem);
    }
    std::string bytes;
    // Allows the larger XML limit, because one FPS file holds the data of many cases.
    if (!readData(package, shownName(package), &bytes, problem, xmlCap)) {
        return false;
    }
    if (looksLikeFps(bytes)) {
        return importFps(package, bytes, dir, options, imports, problem);
    }
    *problem = shownName(package) + "：不是判题数据（数据文件夹、zip 或 FPS 的 XML 文件）";
    return false;
}

// A quick look by names alone: no file is opened, so true means worth trying and importPackage can
// still fail.
bool isJudgePackage(const std::string &path)
{
    if (!isFolder(path)) {
        return isRegularFile(path) &&
               (endsWithNoCase(path, ".zip") || endsWithNoCase(path, ".xml"));
    }
    std::vector<std::string> files = filesIn(path);
    std::vector<DataCase> cases;
    // Both finders add to the same list, perhaps the same case twice; it only matters whether the
    // list is empty.
    hustojCases(files, &cases);
    hydroCases(files, &cases);
    return has(files, "info") || has(files, "config.yaml") || !cases.empty();
}

// False means that the arguments aren't for this mode and *status is untouched. True means that
// the call was handled: status 0 for a clean import, 1 when something was refused or couldn't be
// converted, 2 for wrong usage or a failed import.
bool importCall(int argc, char **argv, Console &console, int *status)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] != "--import") {
        return false;
    }
    ImportOptions options;
    // The option may stand anywhere after --import; it is taken out so that the two paths can then
    // be found by position.
    auto exact = std::find(args.begin(), args.end(), "--spj-exact");
    if (exact != args.end()) {
        options.specialJudgeExact = true;
        args.erase(exact);
    }
    // --import itself, the data and the target folder.
    if (args.size() != 3) {
        console.text("用法：--import 数据 练习文件夹 [--spj-exact]（数据是文件夹、zip 或 FPS 的 "
                     "XML 文件；写出 练习文件夹/名称/）\n");
        *status = 2;
        return true;
    }
    std::vector<Import> imports;
    std::string problem;
    if (!importPackage(args[1], args[2], &imports, &problem, options)) {
        console.text("无法导入：" + problem + "\n");
        *status = 2;
        return true;
    }
    std::string out;
    *status = 0;
    // Status 1 sticks: a later import without problems keeps the value and doesn't set it back to
    // 0.
    for (const Import &import : imports) {
        if (!import.refused.empty()) {
            out += "没有导入 " + import.name + "：" + import.refused + "\n";
            *status = 1;
            continue;
        }
        out += "导入 " + import.format + " 的数据：" + import.name + "，" +
               std::to_string(import.cases) + " 个用例\n";
        for (const std::string &note : import.notes) {
            out += "  转换：" + note + "\n";
        }
        for (const std::string &line : import.problems) {
            out += "  不能转换：" + line + "\n";
        }
        *status = import.problems.empty() ? *status : 1;
    }
    console.text(out);
    return true;
}

} // namespace selfcheck
