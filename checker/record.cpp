/*
 * Runs a teacher's model solution over an exercise's cases and turns what it did into new expected
 * results. recordCall reads the arguments, loads the exercise, has checkOne fill a Report, then
 * sorts the runs into unusable, unchanged and changed. Changed cases go into a map keyed by case
 * name, and rewritten uses it to splice new blocks into the case file texts that caseFiles read
 * before the model ran. Without --write the call ends at the printed comparison.
 */
#include "record.h"

#include "check_program.h"
#include "class_mode.h"
#include "exercise.h"
#include "platform.h"
#include "report.h"
#include "causes.h"
#include "teacher_cases.h"
#include "text.h"

#include <algorithm>
#include <exception>
#include <map>

namespace selfcheck {

namespace {

const char *const kUsage = "用法：--record 标准程序 --exercises 练习文件夹 练习名 [--write]\n";

// Why the run gives no expected result, or "" when it does (GBK).
std::string unusable(const CaseRun &run)
{
    const runner::Result &result = run.result;
    const std::string &cause = run.verdict.cause;
    // A run stopped for its output may also count as timed out, so outputLimited is asked first to
    // name the real reason.
    if (result.timedOut || cause == causeTimeoutWaitingInput || cause == causeTimeoutRunning) {
        return result.outputLimited ? "输出超过上限" : "超时";
    }
    // The signal alone is not enough: on Windows a crash shows in the exit status, so the
    // verdict's cause is tested too.
    if (result.signal != 0 || cause == causeCrash) {
        return "崩溃";
    }
    if (cause == causeOutputLimit || cause == causeMemoryLimit || cause == causeProcessLimit ||
        cause == causeFileLimit) {
        return causeTitle(cause);
    }
    // A size of 0 or more marks a file whose bytes were not read whole; recording it would make a
    // part the expected content.
    for (const auto &[name, entry] : result.files) {
        if (entry.size >= 0) {
            return "留下的文件 " + name + " 太大，读不全";
        }
    }
    // A verdict that failed only because the output, status or files differ still gets "", since
    // those differences are what is to be recorded.
    return "";
}

// A text shown bounded, its control characters visible, each line indented.
std::string shownText(const std::string &gbk)
{
    // Keeps about 2000 bytes of the start and 500 of the end, moved to character boundaries. For
    // 3000 ASCII bytes, left becomes 500; the two pieces are joined directly and the count is told
    // on the last line.
    size_t left = 0;
    std::string cut = cutBytes(gbk, false, 2000, 500, &left);
    std::string shown = "    " + visibleGbk(cut);
    // The step of 5 passes the newline and the four spaces just inserted. A newline at the very
    // end gets no indent, and the search then starts beyond the text and stops.
    for (size_t at = 0; (at = shown.find('\n', at)) != std::string::npos; at += 5) {
        if (at + 1 < shown.size()) {
            shown.insert(at + 1, "    ");
        }
    }
    if (!shown.empty() && shown.back() != '\n') {
        shown += "\n";
    }
    if (left > 0) {
        shown += "    ……（省略了 " + std::to_string(left) + " 字节）\n";
    }
    return shown;
}

// The case files of the folder, each with its parsed cases.
struct CaseFile {
    std::string name;
    // The bytes as read. The line numbers of the parsed cases count in this text, so it must stay
    // unchanged until rewritten has used it.
    std::string text;
    std::vector<ParsedCase> cases;
};

// All or nothing: the first file that cannot be read or parsed ends the call with false and a
// reason in *problem.
bool caseFiles(const std::string &folder, std::vector<CaseFile> *files, std::string *problem)
{
    std::string sep(1, separator());
    for (const std::string &file : filesIn(folder)) {
        if (file == "exercise.txt" || !endsWithNoCase(file, ".txt")) {
            continue;
        }
        CaseFile read;
        read.name = file;
        bool whole = false;
        std::string why;
        // A file longer than 16 MiB is refused, because writing back a text that was cut would
        // lose its end. The file name without its ".txt" is passed to the parser.
        if (!readFile(folder + sep + file, &read.text, size_t(16) << 20, &whole) || !whole ||
            !parseCaseFile(read.text, file.substr(0, file.size() - 4), &read.cases, &why)) {
            *problem = nameAsUtf8(file) + "：无法读取" + (why.empty() ? "" : "：" + why);
            return false;
        }
        files->push_back(read);
    }
    return true;
}

// The file's text with the changed cases written anew: from each case's
// "=== case" line (the whole file for a file of one case) to the next.
bool rewritten(const CaseFile &file, const std::map<std::string, cases::Case> &changed,
               std::string *text, std::string *problem)
{
    std::vector<size_t> starts; // byte offsets of the lines
    starts.push_back(0);
    for (size_t at = 0; (at = file.text.find('\n', at)) != std::string::npos; at++) {
        starts.push_back(at + 1);
    }
    auto offsetOf = [&](int line) {
        return line - 1 < static_cast<int>(starts.size()) ? starts[static_cast<size_t>(line - 1)]
                                                          : file.text.size();
    };
    bool single = file.text.find("=== case ") == std::string::npos;
    std::string out;
    // Everything before this offset is already copied or replaced. The cases must come in file
    // order, as from - done is unsigned.
    size_t done = 0;
    for (size_t i = 0; i < file.cases.size(); i++) {
        const ParsedCase &parsed = file.cases[i];
        auto found = changed.find(parsed.row.name);
        if (found == changed.end()) {
            continue;
        }
        size_t from = single ? 0 : offsetOf(parsed.line);
        size_t to = i + 1 < file.cases.size() ? offsetOf(file.cases[i + 1].line) : file.text.size();
        cases::Case row = found->second;
        // The file gave this case no description, so one carried by the loaded row is not written
        // into it.
        if (!parsed.hasDescription) {
            row.description.clear();
        }
        std::string block;
        if (!caseText(row, &block, problem)) {
            return false;
        }
        out += file.text.substr(done, from - done) + block;
        done = to;
    }
    *text = out + file.text.substr(done);
    return true;
}

} // namespace

bool recordCall(int argc, char **argv, Console &console, int *status)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] != "--record") {
        return false;
    }
    std::string solution, dir, name;
    bool write = false;
    // The solution's path must be there; options and the exercise name start at index 2.
    bool ok = args.size() >= 2;
    for (size_t i = 2; ok && i < args.size(); i++) {
        if (args[i] == "--write") {
            write = true;
        } else if (args[i] == "--exercises" && i + 1 < args.size()) {
            dir = args[++i];
        } else if (name.empty() && args[i][0] != '-') {
            // Only one bare word is accepted: a second one, or an unknown option, leads to the
            // usage text.
            name = args[i];
        } else {
            ok = false;
        }
    }
    *status = 2;
    // The returns from here on leave the status at 2, set just above, except where a failed build
    // sets 1.
    if (!ok || dir.empty() || name.empty()) {
        console.text(kUsage);
        return true;
    }
    solution = args[1];
    std::string problem;
    if (!useExercises(dir, &problem)) {
        console.text("练习有误：" + problem + "\n");
        return true;
    }
    const Exercise *exercise = teacherExercise(name);
    if (exercise == nullptr) {
        console.text("没有叫 " + name + " 的教师练习。\n");
        return true;
    }
    std::string sep(1, separator());
    std::vector<CaseFile> files;
    // Both --write checks come before the model runs, so a folder that cannot take the results
    // ends the call early.
    if (write && !isRegularFile(exercise->folder + sep + "exercise.txt")) {
        console.text("只能写入练习文件夹（含 exercise.txt）；判题系统的数据请先用 --import "
                     "导入。\n");
        return true;
    }
    if (write && !caseFiles(exercise->folder, &files, &problem)) {
        console.text("练习有误：" + problem + "\n");
        return true;
    }
    if (!isRegularFile(solution)) {
        console.text("找不到文件：");
        console.raw(solution);
        console.text("\n");
        return true;
    }
    Report report;
    report.keepFiles = true; // the files the model leaves are the new expected ones
    std::vector<cases::Case> rows = exercise->rows;
    console.text("用标准程序记录 " + name + " 的期望结果：");
    console.raw(solution);
    console.text("\n");
    console.flush();
    try {
        if (!checkOne(name, solution, rows, &report)) {
            console.text("无法建立临时文件夹。\n");
            return true;
        }
    } catch (const std::exception &error) {
        console.text("自测本身出错：");
        console.raw(error.what());
        console.text("\n");
        return true;
    }
    if (!report.built) {
        console.text("标准程序编译失败，用例都没有改：\n");
        printBuildFailure(console, report);
        *status = 1;
        return true;
    }
    // Looked up by name alone when the files are written, so case names must be unique within the
    // exercise.
    std::map<std::string, cases::Case> changed;
    std::vector<std::string> failed;
    std::string out = report.confinement.empty() ? "" : report.confinement + "\n";
    for (const CaseRun &run : report.runs) {
        const cases::Case &row = *run.row;
        std::string why = unusable(run);
        if (!why.empty()) {
            out += "  " + row.name + "：标准程序" + why + "，没有改\n";
            failed.push_back(row.name);
            continue;
        }
        const runner::Result &result = run.result;
        // Starts as a copy, so the name, input and description stay and only the output, status
        // and files are replaced.
        cases::Case recorded = row;
        recorded.output = result.output;
        recorded.status = result.status;
        recorded.after = result.files;
        // The sizes are compared first because std::equal here has no end for its second range and
        // would read past a shorter one.
        bool sameFiles = recorded.after.size() == row.after.size() &&
                         std::equal(row.after.begin(), row.after.end(), recorded.after.begin(),
                                    [](const auto &a, const auto &b) {
                                        return a.first == b.first &&
                                               a.second.kind == b.second.kind &&
                                               a.second.bytes == b.second.bytes;
                                    });
        if (row.output == recorded.output && row.status == recorded.status && sameFiles) {
            out += "  " + row.name + "：不变\n";
            continue;
        }
        changed[row.name] = recorded;
        if (row.output != recorded.output) {
            out += "  " + row.name + "：新的期望输出（" + std::to_string(result.output.size()) +
                   " 字节）：\n" + shownText(result.output);
        }
        if (row.status != recorded.status) {
            out += "  " + row.name + "：退出状态 " + std::to_string(row.status) + " 改为 " +
                   std::to_string(recorded.status) + "\n";
        }
        if (!sameFiles) {
            out += "  " + row.name + "：留下的文件改为：";
            for (const auto &[file, entry] : recorded.after) {
                out += ' ';
                out += gbkOf(nameAsUtf8(file));
                out += "（" + std::to_string(entry.bytes.size()) + " 字节）";
            }
            out += recorded.after.empty() ? "（没有文件）\n" : "\n";
        }
    }
    // Each run is unchanged, changed or failed: 10 runs with 3 changed and 1 failed leave 6
    // unchanged.
    out += std::to_string(report.runs.size()) + " 个用例：" +
           std::to_string(report.runs.size() - changed.size() - failed.size()) + " 个不变，" +
           std::to_string(changed.size()) + " 个有新的期望结果，" + std::to_string(failed.size()) +
           " 个标准程序没能运行完\n";
    console.text(out);
    *status = failed.empty() ? 0 : 1;
    // New results alone do not raise the status; only a case the model could not finish makes it
    // 1. Such a case does not stop the others from being written.
    if (!write) {
        if (!changed.empty()) {
            console.text("加 --write 把新的期望结果写进练习文件夹。\n");
        }
        return true;
    }
    for (const CaseFile &file : files) {
        bool touched = std::any_of(file.cases.begin(), file.cases.end(), [&](const ParsedCase &p) {
            return changed.count(p.row.name) != 0;
        });
        if (!touched) {
            continue;
        }
        std::string text;
        std::string path = exercise->folder + sep + file.name;
        // The file is replaced only once its whole new text exists. A failure stops here with
        // status 2, while files written earlier in the loop keep their new contents.
        if (!rewritten(file, changed, &text, &problem) || !replaceFile(path, text)) {
            console.text("无法写入 " + gbkOf(nameAsUtf8(path)) +
                         (problem.empty() ? "" : "：" + problem) + "\n");
            *status = 2;
            return true;
        }
        console.text("已写入 " + gbkOf(nameAsUtf8(path)) + "\n");
    }
    return true;
}

} // namespace selfcheck
