#include "teacher_cases.h"

#include "cases/cases.h"
#include "class_mode.h"
#include "platform.h"
#include "text.h"

#include <cstdlib>

namespace selfcheck {

namespace {

std::string trimmed(const std::string &text)
{
    size_t start = text.find_first_not_of(" \t\r");
    size_t end = text.find_last_not_of(" \t\r");
    return start == std::string::npos ? "" : text.substr(start, end - start + 1);
}

std::vector<std::string> words(const std::string &text)
{
    std::vector<std::string> list;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \t\r", at)) != std::string::npos) {
        size_t end = text.find_first_of(" \t\r", at);
        list.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return list;
}

std::string gbkOf(const std::string &utf8)
{
    std::string gbk;
    return utf8ToGbk(utf8, &gbk) ? gbk : utf8;
}

std::string crlf(const std::string &text)
{
    std::string out;
    for (char c : text) {
        out += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return out;
}

} // namespace

bool isTeacherCase(const harness::Case &row)
{
    return row.name.rfind(kTeacherPrefix, 0) == 0;
}

bool parseTeacherCase(const std::string &text, const std::string &name, std::string *program,
                      harness::Case *row, std::string *problem)
{
    row->name = kTeacherPrefix + name;
    // Judge data is read with while (scanf(...) != EOF): its input ends.
    row->inputEnds = true;
    std::string description;
    std::string *block = nullptr;
    bool noNewline = false, crlfBlock = false;
    std::string blockText;
    std::string fileName;
    enum { none, input, output, before, after } kind = none;
    auto finish = [&]() {
        if (kind == none) {
            return;
        }
        if (noNewline && !blockText.empty()) {
            blockText.pop_back();
        }
        if (crlfBlock) {
            blockText = crlf(blockText);
        }
        std::string gbk;
        if (!utf8ToGbk(blockText, &gbk)) {
            gbk = blockText; // not UTF-8: taken as bytes
        }
        if (kind == input) {
            row->input = gbk;
        } else if (kind == output) {
            row->output = gbk;
        } else if (kind == before) {
            row->before[fileName] = harness::Entry(gbk);
        } else {
            row->after[fileName] = harness::Entry(gbk);
        }
    };
    size_t at = 0;
    int lineNumber = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        lineNumber++;
        if (line.rfind("===", 0) == 0) {
            finish();
            std::vector<std::string> parts = words(line.substr(3));
            noNewline = crlfBlock = false;
            blockText.clear();
            fileName.clear();
            std::string what = parts.empty() ? "" : parts[0];
            size_t options = 1;
            if (what == "input") {
                kind = input;
            } else if (what == "output") {
                kind = output;
            } else if ((what == "before" || what == "after") && parts.size() >= 2) {
                kind = what == "before" ? before : after;
                fileName = parts[1];
                options = 2;
            } else {
                *problem = "第 " + std::to_string(lineNumber) + " 行：不认识的块“" + line + "”";
                return false;
            }
            for (size_t i = options; i < parts.size(); i++) {
                noNewline = noNewline || parts[i] == "-n";
                crlfBlock = crlfBlock || parts[i] == "crlf";
            }
            block = &blockText;
            continue;
        }
        if (block != nullptr) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back(); // a file saved with CR LF on Windows
            }
            *block += line + "\n";
            continue;
        }
        std::string trimmedLine = trimmed(line);
        if (trimmedLine.empty() || trimmedLine[0] == '#') {
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            *problem = "第 " + std::to_string(lineNumber) + " 行：要写成“名称: 值”";
            return false;
        }
        std::string key = trimmed(line.substr(0, colon));
        std::string value = trimmed(line.substr(colon + 1));
        if (key == "program") {
            *program = value;
        } else if (key == "description") {
            description = value;
        } else if (key == "tier" && (value == "basic" || value == "robust")) {
            row->tier = value == "basic" ? harness::Tier::basic : harness::Tier::robust;
        } else if (key == "status") {
            row->status = atoi(value.c_str());
        } else {
            *problem = "第 " + std::to_string(lineNumber) + " 行：不认识的“" + key + "”";
            return false;
        }
    }
    finish();
    if (cases::casesFor(*program) == nullptr) {
        *problem = "没有叫“" + gbkOf(*program) + "”的例子（program: 例子名）";
        return false;
    }
    std::string gbk;
    utf8ToGbk(description.empty() ? name : description, &gbk);
    row->description = "【教师】" + gbk;
    return true;
}

std::vector<harness::Case>
withTeacherCases(const std::string &program,
                 const std::map<std::string, std::vector<harness::Case>> &teacher)
{
    std::vector<harness::Case> rows = *cases::casesFor(program);
    auto found = teacher.find(program);
    if (found != teacher.end()) {
        rows.insert(rows.end(), found->second.begin(), found->second.end());
    }
    return rows;
}

bool loadTeacherCases(const std::string &folder,
                      std::map<std::string, std::vector<harness::Case>> *cases,
                      std::string *problem)
{
    for (const std::string &file : filesIn(folder)) {
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".txt") != 0) {
            continue;
        }
        std::string text;
        // The teacher's own folder: a link there is followed, but only a
        // regular file is read.
        if (!readFile(absolutePath(folder + separator() + file), &text)) {
            *problem = "无法读取 " + file;
            return false;
        }
        std::string program;
        harness::Case row;
        std::string why;
        if (!parseTeacherCase(text, file.substr(0, file.size() - 4), &program, &row, &why)) {
            *problem = gbkOf(nameAsUtf8(file)) + "：" + why;
            return false;
        }
        (*cases)[program].push_back(row);
    }
    return true;
}

} // namespace selfcheck
