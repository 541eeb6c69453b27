/*
 * Turns a teacher's plain-text case files into rows of the same type as the course's own cases,
 * and joins the two sets. loadTeacherCases goes through the folder and hands the texts to
 * parseTeacherCase, which runs the general parser parseCaseFile and then insists on a single case
 * for a program the course has. The parser works line by line with one Block as its state:
 * readHeader opens it, lines gather in its text, and finishBlock moves it into the newest case and
 * clears it. Outside a block, readKey takes the line. The first error ends the parse with false
 * and *problem set.
 */
#include "teacher_cases.h"

#include "cases/cases.h"
#include "cases/shapes.h"
#include "class_mode.h"
#include "platform.h"
#include "text.h"

#include <cstdlib>

namespace selfcheck {

namespace {

// Expects bare LF line ends, which is how parseCaseFile builds a block's text: "a\nb\n" becomes
// "a\r\nb\r\n". A CR already there would be kept and doubled.
std::string crlf(const std::string &text)
{
    std::string out;
    for (char c : text) {
        out += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return out;
}

std::string lineAt(int line)
{
    return "第 " + std::to_string(line) + " 行：";
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Accepts exactly "yes" or "no". For anything else *flag keeps its value and readKey reports the
// line.
bool yesNo(const std::string &value, bool *flag)
{
    if (value == "yes" || value == "no") {
        *flag = value == "yes";
        return true;
    }
    return false;
}

// A block being read: where it goes, how its lines are taken.
struct Block {
    // `none` means that no block is open; parseCaseFile decides by it whether a line is content or
    // a key.
    enum Kind { none, input, output, before, after } kind = none;
    std::string fileName;
    cases::Entry::Kind entry = cases::Entry::File;
    std::string linkTarget;
    bool noNewline = false, crlf = false, hex = false;
    std::string until; // the line that ends it, for "<<END"
    std::string text;
    // The header's line, kept because errors in the content are found only when the block ends,
    // further down the file.
    int line = 0;
};

// Reads a block's header; false with *problem for one it does not know.
bool readHeader(const std::string &line, int lineNumber, Block *block, std::string *problem)
{
    // The caller has checked that the line starts with "===", so there are three characters to
    // skip.
    std::vector<std::string> parts = words(line.substr(3));
    std::string what = parts.empty() ? "" : parts[0];
    size_t options = 1;
    *block = Block();
    // Set after the reset above, which would clear it.
    block->line = lineNumber;
    if (what == "input") {
        block->kind = Block::input;
    } else if (what == "output") {
        block->kind = Block::output;
    } else if ((what == "before" || what == "after") && parts.size() >= 2) {
        block->kind = what == "before" ? Block::before : Block::after;
        block->fileName = parts[1];
        // Options follow the file name here, so the loop below starts one word later. A "before"
        // or "after" without a name does not reach this branch and is reported as an unknown
        // block.
        options = 2;
        // A name in the run's folder, never a path out of it.
        if (block->fileName == "." || block->fileName == ".." ||
            block->fileName.find_first_of("/\\:") != std::string::npos) {
            *problem = lineAt(lineNumber) + "文件名“" + gbkOf(block->fileName) +
                       "”不能含 / \\ : 也不能是 . 或 ..";
            return false;
        }
    } else {
        *problem = lineAt(lineNumber) + "不认识的块“" + gbkOf(line) + "”";
        return false;
    }
    // Folders, pipes and links make sense only for files in the run's folder; on an input or
    // output block these words are rejected as unknown options.
    bool file = block->kind == Block::before || block->kind == Block::after;
    for (size_t i = options; i < parts.size(); i++) {
        const std::string &option = parts[i];
        if (option == "-n") {
            block->noNewline = true;
        } else if (option == "crlf") {
            block->crlf = true;
        } else if (option == "hex") {
            // A hex block gives exact bytes, so finishBlock does not look at -n or crlf for it.
            block->hex = true;
        } else if (option.rfind("<<", 0) == 0 && option.size() > 2) {
            block->until = option.substr(2);
        } else if (file && (option == "dir" || option == "fifo")) {
            block->entry = option == "dir" ? cases::Entry::Directory : cases::Entry::Fifo;
        } else if (file && option == "link" && i + 1 < parts.size()) {
            block->entry = cases::Entry::Link;
            // Takes the next word as the target and steps over it, so that it is not read as an
            // option. A "link" at the end of the line has no target and is reported as unknown.
            block->linkTarget = parts[++i];
        } else {
            *problem =
                lineAt(lineNumber) + "块“" + gbkOf(line) + "”里不认识的“" + gbkOf(option) + "”";
            return false;
        }
    }
    return true;
}

// Puts a finished block into the case.
bool finishBlock(Block &block, ParsedCase *parsed, std::string *problem)
{
    // The block goes to the case passed in, so it must be finished before the parser adds the next
    // case.
    cases::Case &row = parsed->row;
    std::string bytes;
    if (block.entry != cases::Entry::File) {
        // Blank lines are allowed, since an empty line before the next header is still gathered as
        // the block's text.
        if (block.text.find_first_not_of(" \t\r\n") != std::string::npos) {
            *problem = lineAt(block.line) + "文件夹、管道或链接的块里不能有内容";
            return false;
        }
    } else if (block.hex) {
        // Digits are paired after the white space is dropped, so spacing does not matter: "65 00
        // 0A" gives "65000A" and then three bytes, and "6 5" is the single byte 65.
        std::string digits;
        for (char c : block.text) {
            if (isHexDigit(c)) {
                digits += c;
            } else if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
                *problem = lineAt(block.line) + "hex 块里只能有十六进制数字和空白";
                return false;
            }
        }
        if (digits.size() % 2 != 0) {
            *problem = lineAt(block.line) + "hex 块的数字个数是单数（每个字节两位）";
            return false;
        }
        for (size_t i = 0; i < digits.size(); i += 2) {
            bytes += static_cast<char>(strtol(digits.substr(i, 2).c_str(), nullptr, 16));
        }
    } else {
        std::string text = block.text;
        if (block.noNewline && !text.empty()) {
            // The parser ends each gathered line with a newline, so the last character is the one
            // to drop. This comes before the CR LF step: "a\nb\n" becomes "a\nb" and then
            // "a\r\nb". In the other order a lone CR would stay after the b.
            text.pop_back();
        }
        if (block.crlf) {
            text = crlf(text);
        }
        if (!utf8ToGbk(text, &bytes)) {
            bytes = text; // not UTF-8: taken as bytes
        }
    }
    cases::Entry entry(bytes);
    entry.kind = block.entry;
    if (block.entry == cases::Entry::Link) {
        // A link carries its target in the field that holds a file's content; its own block is
        // blank.
        entry.bytes = block.linkTarget;
    }
    if (block.kind == Block::input) {
        row.input = bytes;
    } else if (block.kind == Block::output) {
        row.output = bytes;
        // Lets a caller tell an output block that is empty from one that was not given.
        parsed->hasOutput = true;
    } else if (block.kind == Block::before) {
        // A second block for the same file name replaces the first, just as a repeated input or
        // output block does.
        row.before[block.fileName] = entry;
    } else if (block.kind == Block::after) {
        row.after[block.fileName] = entry;
    }
    // Back to kind `none`: after a block closed by its "<<" line, the following lines are read as
    // keys again until the next header.
    block = Block();
    return true;
}

bool readKey(const std::string &line, int lineNumber, ParsedCase *parsed, std::string *problem)
{
    // Splits at the first colon, so a value may hold more of them: "description: a: b" gives the
    // value "a: b". The full-width colon of Chinese text is another character and does not split.
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
        *problem = lineAt(lineNumber) + "要写成“名称: 值”";
        return false;
    }
    cases::Case &row = parsed->row;
    std::string key = trimmed(line.substr(0, colon));
    std::string value = trimmed(line.substr(colon + 1));
    bool ok = true;
    if (key == "program") {
        parsed->program = value;
    } else if (key == "description") {
        row.description = value;
        parsed->hasDescription = true;
    } else if (key == "tier") {
        ok = value == "basic" || value == "robust";
        row.tier = value == "robust" ? cases::Tier::robust : cases::Tier::basic;
    } else if (key == "status") {
        char *end = nullptr;
        long status = strtol(value.c_str(), &end, 10);
        // *end must be the terminator, so "12x" fails. An empty value would pass that test, hence
        // the separate check. The upper bound is the largest 32-bit int, so the cast below loses
        // nothing for an accepted value.
        ok = !value.empty() && *end == '\0' && status >= -1000000 && status <= 0x7FFFFFFFL;
        row.status = static_cast<int>(status);
    } else if (key == "reads-no-input") {
        ok = yesNo(value, &row.readsNoInput);
    } else if (key == "windows-text-read") {
        ok = yesNo(value, &row.windowsTextRead);
    } else if (key == "input-ends") {
        ok = yesNo(value, &row.inputEnds);
    } else if (key == "course-seconds") {
        char *end = nullptr;
        double seconds = strtod(value.c_str(), &end);
        // A value of "nan" is parsed by strtod but fails both comparisons, and "inf" fails the
        // upper one.
        ok = !value.empty() && *end == '\0' && seconds >= 0 && seconds <= 60;
        row.courseSeconds = ok ? seconds : 0;
    } else if (key == "judge") {
        row.judge = judgeNamed(value);
        ok = row.judge != nullptr;
        // Returns with its own message, which lists the names to choose from; the general one
        // below would replace it.
        if (!ok) {
            *problem = lineAt(lineNumber) + "没有叫“" + gbkOf(value) +
                       "”的判定（judge: class_scan 或 address_demo）";
            return false;
        }
    } else {
        *problem = lineAt(lineNumber) + "不认识的“" + gbkOf(key) + "”";
        return false;
    }
    if (!ok) {
        *problem = lineAt(lineNumber) + "“" + gbkOf(key) + "”的值“" + gbkOf(value) + "”不对";
    }
    return ok;
}

bool validName(const std::string &name)
{
    return isPlainName(name, 100);
}

} // namespace

// The names here, in nameOfJudge and in readKey's message must stay in step when a judge is added.
cases::Judge judgeNamed(const std::string &name)
{
    if (name == "class_scan") {
        return cases::classScanJudge;
    }
    if (name == "address_demo") {
        return cases::addressDemoShape;
    }
    return nullptr;
}

// Compares function addresses, the reverse of judgeNamed.
const char *nameOfJudge(cases::Judge judge)
{
    if (judge == cases::classScanJudge) {
        return "class_scan";
    }
    if (judge == cases::addressDemoShape) {
        return "address_demo";
    }
    return nullptr;
}

bool isTeacherCase(const cases::Case &row)
{
    return row.name.rfind(kTeacherPrefix, 0) == 0;
}

// Makes two passes: the first finds out whether the file names its cases, the second reads them.
// The cases are built in a local list and moved to *cases at the end, so a failed parse leaves
// *cases as it was.
bool parseCaseFile(const std::string &text, const std::string &stem, std::vector<ParsedCase> *cases,
                   std::string *problem)
{
    bool named = false; // the file has "=== case" lines
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (line.rfind("=== case", 0) == 0) {
            named = true;
            break;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    std::vector<ParsedCase> list;
    // Without "=== case" lines the file is one case, which must exist before the first key line.
    // With them the list starts empty, and a key or block ahead of the first "=== case" is an
    // error.
    if (!named) {
        list.emplace_back();
        list.back().row.name = stem;
        // Judge data is read with while (scanf(...) != EOF): its input ends.
        list.back().row.inputEnds = true;
        list.back().line = 1;
    }
    Block block;
    size_t next = 0;
    int lineNumber = 0;
    while (next < text.size()) {
        size_t end = text.find('\n', next);
        std::string line =
            text.substr(next, end == std::string::npos ? std::string::npos : end - next);
        next = end == std::string::npos ? text.size() : end + 1;
        lineNumber++;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back(); // a file saved with CR LF on Windows
        }
        // Tested before the "===" check, so that lines starting with "===" are content in such a
        // block. The end line must match exactly: "END" followed by a space does not close
        // "<<END".
        if (block.kind != Block::none && !block.until.empty()) {
            if (line == block.until) {
                if (!finishBlock(block, &list.back(), problem)) {
                    return false;
                }
            } else {
                // The line's own ending was removed above and a plain newline is put back, so
                // files saved with LF or CR LF give the same text, and a last line without a
                // newline gets one.
                block.text += line + "\n";
            }
            continue;
        }
        if (line.rfind("===", 0) == 0) {
            // Closes the open block before a new case is added below; otherwise list.back() would
            // be the new case and would receive the old one's block.
            if (block.kind != Block::none && !finishBlock(block, &list.back(), problem)) {
                return false;
            }
            std::vector<std::string> parts = words(line.substr(3));
            if (!parts.empty() && parts[0] == "case") {
                if (parts.size() != 2 || !validName(parts[1])) {
                    *problem =
                        lineAt(lineNumber) + "要写成“=== case 名称”（名称只用字母、数字、_ - .）";
                    return false;
                }
                // An earlier case with the same name is an error here, not replaced as a repeated
                // block is.
                for (const ParsedCase &earlier : list) {
                    if (earlier.row.name == parts[1]) {
                        *problem = lineAt(lineNumber) + "用例“" + parts[1] + "”重复了";
                        return false;
                    }
                }
                list.emplace_back();
                list.back().row.name = parts[1];
                list.back().row.inputEnds = true;
                list.back().line = lineNumber;
                continue;
            }
            if (list.empty()) {
                *problem = lineAt(lineNumber) + "第一个块之前要有“=== case 名称”";
                return false;
            }
            if (!readHeader(line, lineNumber, &block, problem)) {
                return false;
            }
            continue;
        }
        // Comes before the test for blank lines and "#", which are content inside a block and
        // skipped outside one.
        if (block.kind != Block::none) {
            block.text += line + "\n";
            continue;
        }
        std::string trimmedLine = trimmed(line);
        if (trimmedLine.empty() || trimmedLine[0] == '#') {
            continue;
        }
        if (list.empty()) {
            *problem = lineAt(lineNumber) + "第一个用例之前要有“=== case 名称”";
            return false;
        }
        if (!readKey(line, lineNumber, &list.back(), problem)) {
            return false;
        }
    }
    if (block.kind != Block::none) {
        // The end of the text closes an ordinary block, but a "<<" block still open here lacks its
        // end line. The message gives the line of its header.
        if (!block.until.empty()) {
            *problem = lineAt(block.line) + "块没有结束：缺少一行“" + gbkOf(block.until) + "”";
            return false;
        }
        if (!finishBlock(block, &list.back(), problem)) {
            return false;
        }
    }
    for (ParsedCase &parsed : list) {
        std::string description = parsed.row.description;
        parsed.row.description = gbkOf(description);
    }
    *cases = std::move(list);
    return true;
}

// The case is known by its file, even if the text names it with one "=== case" line: for the name
// "jan" the row is called "teacher/jan".
bool parseTeacherCase(const std::string &text, const std::string &name, std::string *program,
                      cases::Case *row, std::string *problem)
{
    std::vector<ParsedCase> list;
    if (!parseCaseFile(text, name, &list, problem)) {
        return false;
    }
    if (list.size() != 1) {
        *problem = "一个 --cases 文件只能有一个用例";
        return false;
    }
    *program = list[0].program;
    // Refusing unknown programs here means that the programs loadTeacherCases files rows under are
    // ones casesFor knows.
    if (cases::casesFor(*program) == nullptr) {
        *problem = "没有叫“" + gbkOf(*program) + "”的例子（program: 例子名）";
        return false;
    }
    *row = list[0].row;
    row->name = kTeacherPrefix + name;
    // parseCaseFile has already converted the description to GBK, so only the name, used when
    // there is no description, is converted here.
    std::string gbk;
    utf8ToGbk(name, &gbk);
    row->description = "【教师】" + (list[0].hasDescription ? row->description : gbk);
    return true;
}

std::vector<cases::Case>
withTeacherCases(const std::string &program,
                 const std::map<std::string, std::vector<cases::Case>> &teacher)
{
    // The program must be one that casesFor knows, as its result is dereferenced without a check.
    // The rows are copied, so the course's own list does not grow.
    std::vector<cases::Case> rows = *cases::casesFor(program);
    auto found = teacher.find(program);
    if (found != teacher.end()) {
        rows.insert(rows.end(), found->second.begin(), found->second.end());
    }
    return rows;
}

// Stops at the first file that fails; rows from files read before it stay in *cases.
bool loadTeacherCases(const std::string &folder,
                      std::map<std::string, std::vector<cases::Case>> *cases, std::string *problem)
{
    if (!isFolder(folder)) {
        *problem = "找不到用例文件夹：" + gbkOf(nameAsUtf8(folder));
        return false;
    }
    size_t found = 0;
    for (const FolderEntry &entry : listFolder(folder)) {
        const std::string &file = entry.name;
        if (entry.folder()) {
            continue;
        }
        // At least one character must come before ".txt", as it becomes the case's name. The
        // comparison minds letter case, so "A.TXT" is skipped.
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".txt") != 0) {
            continue;
        }
        found++;
        std::string text;
        // The teacher's own folder: a link there is followed, but only a
        // regular file is read.
        if (!readFile(absolutePath(folder + separator() + file), &text)) {
            *problem = "无法读取 " + file;
            return false;
        }
        std::string program;
        cases::Case row;
        std::string why;
        if (!parseTeacherCase(text, file.substr(0, file.size() - 4), &program, &row, &why)) {
            *problem = gbkOf(nameAsUtf8(file)) + "：" + why;
            return false;
        }
        (*cases)[program].push_back(row);
    }
    // A folder without case files is an error, so a wrong path does not pass as a run with no
    // teacher cases.
    if (found == 0) {
        *problem = gbkOf(nameAsUtf8(folder)) + " 里没有用例文件（*.txt）";
        return false;
    }
    return true;
}

} // namespace selfcheck
