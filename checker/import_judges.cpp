#include "import_judges.h"

#include "class_mode.h"
#include "exercise.h"
#include "platform.h"
#include "text.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

namespace selfcheck {

namespace {

// The largest data file taken, as for an exercise's own files.
const long long fileCap = 16LL << 20;

std::string shownName(const std::string &name)
{
    return gbkOf(nameAsUtf8(name));
}

bool endsWith(const std::string &text, const std::string &suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool readData(const std::string &path, const std::string &shown, std::string *bytes,
              std::string *problem)
{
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
    return static_cast<bool>(in) || size == 0;
}

// A judge's text as the GBK bytes the programs write: a BOM dropped, CR LF
// read as LF, UTF-8 converted. What was done goes into the notes; a line
// GBK cannot hold into the problems, and then the bytes stay as they are.
std::string asGbk(const std::string &bytes, const std::string &shown, Import *import)
{
    std::string text = bytes;
    std::vector<std::string> done;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
        done.push_back("去掉 BOM");
    }
    if (text.find("\r\n") != std::string::npos) {
        std::string lf;
        for (size_t i = 0; i < text.size(); i++) {
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                lf += text[i];
            }
        }
        text = lf;
        done.push_back("CR LF 改为 LF");
    }
    std::string gbk;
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
            import->problems.push_back(shown + "：第 " + std::to_string(line) +
                                       " 行有 GBK 没有的字符，按原样的字节保留");
            gbk = text;
        }
    } else {
        gbk = text; // not UTF-8: taken as GBK already
        std::string utf8;
        done.push_back(gbkToUtf8(text, &utf8) ? "按 GBK 读" : "不是文字，按字节保留");
    }
    if (!done.empty()) {
        std::string note = shown + "：";
        for (size_t i = 0; i < done.size(); i++) {
            note += (i == 0 ? "" : "，") + done[i];
        }
        import->notes.push_back(note);
    }
    return gbk;
}

// A case name of the grammar's letters (others become "_").
std::string caseName(const std::string &stem)
{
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
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "2" before "10" when both are numbers, name order otherwise.
bool naturalLess(const std::string &a, const std::string &b)
{
    if (allDigits(a) && allDigits(b) && a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

struct DataCase {
    std::string name;
    std::string input, output; // file names
    int weight = 0;
};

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
    for (const std::string &file : files) {
        if (!endsWith(file, ".in")) {
            continue;
        }
        std::string stem = file.substr(0, file.size() - 3);
        if (!has(files, stem + ".out")) {
            continue;
        }
        DataCase data{caseName(stem), file, stem + ".out", 10};
        size_t open = stem.rfind('['), close = stem.rfind(']');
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
            std::string middle = file.substr(5, file.size() - 9);
            if (has(files, "output" + middle + ".txt")) {
                cases->push_back({caseName("case" + middle), file, "output" + middle + ".txt", 0});
            }
        } else if (endsWith(file, ".in")) {
            std::string stem = file.substr(0, file.size() - 3);
            for (const char *answer : {".out", ".ans"}) {
                if (has(files, stem + answer)) {
                    cases->push_back({caseName(stem), file, stem + answer, 0});
                    break;
                }
            }
        }
    }
    std::sort(cases->begin(), cases->end(), [](const DataCase &a, const DataCase &b) {
        std::string x = a.name.rfind("case", 0) == 0 ? a.name.substr(4) : a.name;
        std::string y = b.name.rfind("case", 0) == 0 ? b.name.substr(4) : b.name;
        return naturalLess(x, y);
    });
}

// Trimmed of quotes too, as YAML's values may be.
std::string unquoted(const std::string &text)
{
    size_t start = text.find_first_not_of(" \t\r\"'");
    size_t end = text.find_last_not_of(" \t\r\"'");
    return start == std::string::npos ? "" : text.substr(start, end - start + 1);
}

// "1s", "1000ms", "1.5s" as whole seconds (rounded up); 0 when unreadable.
int secondsOf(const std::string &value)
{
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

} // namespace

bool importPackage(const std::string &package, const std::string &dir, Import *import,
                   std::string *problem)
{
    std::string sep(1, separator());
    std::string shownPackage = shownName(package);
    std::vector<std::string> files = filesIn(package);
    std::sort(files.begin(), files.end());
    std::vector<DataCase> cases;
    std::string compare;
    int timeSeconds = 0, megabytes = 0;
    std::string settings;
    if (has(files, "spj.cc") || has(files, "spj.c") || has(files, "spj") ||
        has(files, "checker.cc") || has(files, "checker.cpp")) {
        *problem = shownPackage + "：有特判程序（spj/checker），不能导入";
        return false;
    }
    if (has(files, "info")) {
        import->format = "qingdaou";
        std::string info;
        if (!readData(package + sep + "info", shownPackage + sep + "info", &info, problem)) {
            return false;
        }
        std::string compact;
        for (char c : info) {
            compact +=
                c == ' ' || c == '\n' || c == '\r' || c == '\t' ? std::string() : std::string(1, c);
        }
        if (compact.find("\"spj\":true") != std::string::npos) {
            *problem = shownPackage + sep + "info：是特判（spj）的题目，不能导入";
            return false;
        }
        std::string why;
        if (!qingdaouCases(files, &cases, &why)) {
            *problem = shownPackage + "：" + why;
            return false;
        }
        compare = "qingdaou";
    } else if (has(files, "config.yaml") ||
               std::any_of(files.begin(), files.end(), [](const std::string &file) {
                   return endsWith(file, ".ans") ||
                          (file.rfind("input", 0) == 0 && endsWith(file, ".txt"));
               })) {
        import->format = "hydro";
        hydroCases(files, &cases);
        compare = "hydro";
        if (has(files, "config.yaml")) {
            std::string config;
            if (!readData(package + sep + "config.yaml", shownPackage + sep + "config.yaml",
                          &config, problem)) {
                return false;
            }
            // The top level's keys, and the subtasks' scores and inputs.
            std::vector<std::pair<int, std::vector<std::string>>> subtasks;
            bool inSubtasks = false;
            size_t start = 0;
            while (start < config.size()) {
                size_t end = config.find('\n', start);
                std::string line =
                    config.substr(start, end == std::string::npos ? end : end - start);
                start = end == std::string::npos ? config.size() : end + 1;
                size_t colon = line.find(':');
                if (unquoted(line).empty() || colon == std::string::npos) {
                    continue;
                }
                std::string key = unquoted(line.substr(0, colon));
                std::string value = unquoted(line.substr(colon + 1));
                if (line[0] != ' ' && line[0] != '-') {
                    inSubtasks = key == "subtasks";
                } else if (inSubtasks) {
                    size_t dash = line.find_first_not_of(' ');
                    bool item = line[dash] == '-';
                    key = unquoted(key.substr(item ? 1 : 0));
                    // "- score:" (or another first key) at the subtasks'
                    // own indentation starts a subtask.
                    if (item && key != "input" && key != "output") {
                        subtasks.push_back({0, {}});
                    }
                    if (subtasks.empty()) {
                        continue;
                    }
                    if (key == "score") {
                        subtasks.back().first = atoi(value.c_str());
                    } else if (key == "input") {
                        subtasks.back().second.push_back(value);
                    }
                    continue;
                }
                if (key == "time") {
                    timeSeconds = secondsOf(value);
                } else if (key == "memory") {
                    megabytes = megabytesOf(value);
                } else if (key == "checker_type" && value != "default") {
                    *problem = shownPackage + sep + "config.yaml：checker_type 是 " + value +
                               "（特判），不能导入";
                    return false;
                }
            }
            // A subtask's score shared by its cases (the first takes what
            // does not divide), each case judged on its own.
            for (const auto &[score, inputs] : subtasks) {
                for (size_t i = 0; i < inputs.size(); i++) {
                    int share = score / static_cast<int>(inputs.size()) +
                                (i == 0 ? score % static_cast<int>(inputs.size()) : 0);
                    for (DataCase &data : cases) {
                        data.weight = data.input == inputs[i] ? share : data.weight;
                    }
                }
            }
            if (!subtasks.empty()) {
                import->notes.push_back(shownPackage + sep +
                                        "config.yaml：子任务的分数平分给它的用例，每个用例单独判");
            }
        }
    } else {
        import->format = "hustoj";
        hustojCases(files, &cases);
        compare = "hustoj";
        if (has(files, "judge.conf")) {
            std::string conf;
            if (!readData(package + sep + "judge.conf", shownPackage + sep + "judge.conf", &conf,
                          problem)) {
                return false;
            }
            size_t at = conf.find("OJ_IGNORE_ESOL");
            if (at != std::string::npos) {
                size_t equals = conf.find('=', at);
                if (equals != std::string::npos && atoi(conf.c_str() + equals + 1) == 0) {
                    compare = "exact";
                }
            }
        }
    }
    if (cases.empty()) {
        *problem = shownPackage + "：没有找到用例（hustoj 的 NAME.in/NAME.out、QingdaoU 的 info 和 "
                                  "1.in/1.out、Hydro 的 input1.txt/output1.txt 或 config.yaml）";
        return false;
    }
    import->name = caseName(baseName(package));
    import->cases = cases.size();
    settings = "# 从 " + import->format + " 的数据导入\n";
    std::string settingsUtf8;
    gbkToUtf8(settings, &settingsUtf8);
    settingsUtf8 +=
        "name: " + import->name + "\ntitle: " + import->name + "\ncompare: " + compare + "\n";
    if (timeSeconds > 0) {
        settingsUtf8 += "time: " + std::to_string(timeSeconds) + "\n";
    }
    if (megabytes > 0) {
        settingsUtf8 += "memory: " + std::to_string(megabytes) + "\n";
    }
    bool weighted = std::any_of(cases.begin(), cases.end(), [](const DataCase &data) {
        return data.weight != 10 && data.weight != 0;
    });
    std::string text;
    std::map<std::string, int> seen;
    for (DataCase &data : cases) {
        if (seen[data.name]++ > 0) {
            data.name += "_" + std::to_string(seen[data.name]);
        }
        std::string input, output;
        if (!readData(package + sep + data.input, shownPackage + sep + shownName(data.input),
                      &input, problem) ||
            !readData(package + sep + data.output, shownPackage + sep + shownName(data.output),
                      &output, problem)) {
            return false;
        }
        text += "=== case " + data.name + "\n";
        text +=
            blockFor("=== input", asGbk(input, shownPackage + sep + shownName(data.input), import));
        text += blockFor("=== output",
                         asGbk(output, shownPackage + sep + shownName(data.output), import));
        if (weighted) {
            settingsUtf8 += "weight: " + data.name + " " + std::to_string(data.weight) + "\n";
        }
    }
    std::string folder = dir + sep + import->name;
    if (!writeFile(folder + sep + "exercise.txt", settingsUtf8) ||
        !writeFile(folder + sep + "cases.txt", text)) {
        *problem = "无法写入 " + shownName(folder);
        return false;
    }
    return true;
}

bool isJudgePackage(const std::string &folder)
{
    std::vector<std::string> files = filesIn(folder);
    std::vector<DataCase> cases;
    hustojCases(files, &cases);
    hydroCases(files, &cases);
    return has(files, "info") || has(files, "config.yaml") || !cases.empty();
}

bool importCall(int argc, char **argv, Console &console, int *status)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] != "--import") {
        return false;
    }
    if (args.size() != 3) {
        console.text("用法：--import 数据文件夹 练习文件夹（写出 练习文件夹/名称/）\n");
        *status = 2;
        return true;
    }
    Import import;
    std::string problem;
    if (!importPackage(args[1], args[2], &import, &problem)) {
        console.text("无法导入：" + problem + "\n");
        *status = 2;
        return true;
    }
    std::string out = "导入 " + import.format + " 的数据：" + import.name + "，" +
                      std::to_string(import.cases) + " 个用例\n";
    for (const std::string &note : import.notes) {
        out += "  转换：" + note + "\n";
    }
    for (const std::string &line : import.problems) {
        out += "  不能转换：" + line + "\n";
    }
    console.text(out);
    *status = import.problems.empty() ? 0 : 1;
    return true;
}

} // namespace selfcheck
