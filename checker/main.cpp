// The students' self-check: runs a student's version of one course program
// (a source file, built here, or a built program) through the course's
// cases and explains every failure in Chinese.
//
//   selfcheck NAME FILE [--json] [--cases DIR]
//   selfcheck --class DIR [--out DIR] [--cases DIR] [--exercises DIR]
//   selfcheck --exercises DIR [NAME FILE]    a teacher's exercises (exercise.h)
//   selfcheck --export NAME DIR              a built-in example as an exercise
//   selfcheck --import PACKAGE DIR [--spj-exact]
//                                            a judge's data (folder, zip, FPS) as exercises
//   selfcheck --record SOLUTION --exercises DIR NAME [--write]
//                                            expected results from a model solution
//
// Exit status: 0 when every basic case passed, 1 when one failed or the
// build failed, 2 for a usage error.
#include "cases/cases.h"
#include "check_program.h"
#include "class_mode.h"
#include "classify.h"
#include "compile.h"
#include "console.h"
#include "exe_habits.h"
#include "exercise.h"
#include "import_judges.h"
#include "platform.h"
#include "record.h"
#include "report.h"
#include "teacher_cases.h"
#include "text.h"
#include "checker/sandbox.h"

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <cstring>
#include <exception>
#include <map>

namespace {

using selfcheck::Console;

struct Arguments {
    bool json = false;
    bool help = false;
    std::string cases;     // a folder of the teacher's cases
    std::string exercises; // a folder of the teacher's exercises
    std::string program;
    std::string file;
};

std::string programList()
{
    std::string list;
    size_t column = 0;
    for (const std::string &name : cases::allPrograms()) {
        if (column + name.size() > 72) {
            list += "\n";
            column = 0;
        }
        list += "  " + name;
        column += name.size() + 2;
    }
    return list + "\n";
}

void usage(Console &console)
{
    std::string self = selfcheck::selfCommand();
    console.text("用法：" + self +
                 " 例子名 文件 [--json] [--cases 用例文件夹] [--exercises 练习文件夹]\n"
                 "  文件是你写的源文件（.cpp；.c 按 C 编译）或编译好的程序");
    if (selfcheck::kWindows) {
        console.text("（.exe；给源文件时 PATH 里要有 MinGW 的 g++）");
    }
    console.text("。\n  --json  把结果作为一个 JSON 对象输出，给工具读。\n"
                 "  --cases 加上教师自己的用例（见 docs/selfcheck.md）。\n"
                 "  --exercises 练习文件夹：也可以检查教师的练习；只给文件夹时列出全部练习。\n"
                 "  --export 例子名 文件夹：把内置例子写成练习文件夹（文件夹/例子名/）。\n"
                 "  --import 数据 练习文件夹 [--spj-exact]：把 hustoj、QingdaoU、\n"
                 "    Hydro 的测试数据（文件夹或 zip，也可以是 QingdaoU 导出的\n"
                 "    题目 zip）或 FPS 的 XML 文件写成练习文件夹（见 docs/selfcheck.md）；\n"
                 "    特判的题目不导入，加 --spj-exact 时按精确比较导入。\n"
                 "    --exercises 也可以直接给这些数据。\n"
                 "  --record 标准程序 --exercises 练习文件夹 练习名 [--write]：\n"
                 "    用标准程序运行每个用例，列出期望结果的变化；\n"
                 "    --write 写进练习文件夹（运行不完的用例不改）。\n"
                 "  例：" +
                 self + " month_grid month_grid.cpp\n可以自测的例子：\n" + programList() +
                 selfcheck::exerciseHelp() + selfcheck::classHelp());
}

bool parse(int argc, char **argv, Arguments *arguments, std::string *problem)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        if (word == "--json") {
            arguments->json = true;
        } else if (word == "--cases" && i + 1 < argc) {
            arguments->cases = argv[++i];
        } else if (word == "--exercises" && i + 1 < argc) {
            arguments->exercises = argv[++i];
        } else if (word == "--help" || word == "-h") {
            arguments->help = true;
        } else if (word.size() > 1 && word[0] == '-') {
            *problem = "不认识的选项：" + word;
            return false;
        } else {
            positional.push_back(word);
        }
    }
    if (arguments->help) {
        return true;
    }
    if (positional.size() != 2) {
        *problem = positional.size() < 2 ? "要给出例子名和文件。" : "参数太多。";
        return false;
    }
    arguments->program = positional[0];
    arguments->file = positional[1];
    return true;
}

// Shows the compiler command before the build.
void printCommand(Console &console, const selfcheck::Target &target)
{
    console.text(target.encoding == selfcheck::SourceEncoding::Gbk
                     ? "源文件是 GBK 编码（“ANSI”）。\n编译命令："
                     : "源文件是 UTF-8 编码。\n编译命令：");
    console.raw(selfcheck::commandLine(target.command));
    console.text("\n");
    console.flush();
}

// The lines about the source that hold whatever the verdict.
void printWarnings(Console &console, const selfcheck::Report &report)
{
    for (const selfcheck::SourceWarning &warning : report.hints.warnings) {
        console.text(selfcheck::warningLine(warning) + "\n");
    }
}

// Prints each case's line as soon as it is judged, under the heading of
// its tier (basic cases run first). The confinement's notice comes first
// when it is known by then (*noticed says whether it was printed).
std::function<void(const selfcheck::CaseRun &)>
caseLines(Console &console, const selfcheck::Report &report, const std::shared_ptr<bool> &noticed)
{
    auto headed = std::make_shared<std::array<bool, 2>>();
    return [&console, &report, headed, noticed](const selfcheck::CaseRun &run) {
        if (!*noticed && !report.confinement.empty()) {
            *noticed = true;
            console.text(report.confinement + "\n");
        }
        size_t tier = run.tier == cases::Tier::basic ? 0 : 1;
        if (!(*headed)[tier]) {
            console.text(tier == 0
                             ? "\n基本用例（决定结论）：\n"
                             : "\n健壮用例（本项目对错误输入和文件故障的处理，只作参考）：\n");
            (*headed)[tier] = true;
        }
        selfcheck::printCase(console, report, run);
        console.flush();
    };
}

int check(Console &console, const Arguments &arguments)
{
    std::string problem;
    if (!arguments.exercises.empty() && !selfcheck::useExercises(arguments.exercises, &problem)) {
        console.text("练习有误：" + problem + "\n");
        return 2;
    }
    if (!selfcheck::exerciseKnown(arguments.program)) {
        console.text("没有叫 " + arguments.program + " 的例子或练习。");
        for (const std::string &line : selfcheck::exercisesLeftOut()) {
            console.text("\n  没有用：" + line);
        }
        console.text(selfcheck::exercisesLeftOut().empty() ? "" : "\n");
        usage(console);
        return 2;
    }
    if (!selfcheck::isRegularFile(arguments.file)) {
        console.text("找不到文件：");
        console.raw(arguments.file);
        console.text("\n");
        return 2;
    }
    std::map<std::string, std::vector<cases::Case>> teacher;
    if (!arguments.cases.empty() &&
        !selfcheck::loadTeacherCases(arguments.cases, &teacher, &problem)) {
        console.text("教师用例有误：" + problem + "\n");
        return 2;
    }
    std::vector<cases::Case> rows = selfcheck::exerciseRows(arguments.program, teacher);
    if (!selfcheck::kWindows && selfcheck::endsWithNoCase(arguments.file, ".exe")) {
        console.text(
            "这是 Windows 程序（.exe）：在 Linux 上请给出源文件，或在 Linux 上编译好的程序；"
            ".exe 请在 Windows 上用 selfcheck.exe 自测。\n");
        return 2;
    }
    selfcheck::Report report;
    bool quiet = arguments.json;
    if (!quiet) {
        console.text("自测 " + arguments.program + "：");
        console.raw(arguments.file); // a path is in the terminal's encoding already
        console.text("\n");
    }
    auto noticed = std::make_shared<bool>(false);
    auto prepared = [&](const selfcheck::Target &target) {
        if (quiet) {
            return;
        }
        if (target.source) {
            printCommand(console, target);
        }
        printWarnings(console, report);
        report.onCase = caseLines(console, report, noticed);
    };
    if (!selfcheck::checkOne(arguments.program, arguments.file, rows, &report, prepared)) {
        console.text("无法建立临时文件夹。\n");
        return 2;
    }
    if (!quiet) {
        if (!*noticed && !report.confinement.empty()) {
            console.text((report.runs.empty() ? "" : "\n") + report.confinement + "\n");
        }
        if (!report.built) {
            selfcheck::printBuildFailure(console, report);
        } else {
            for (const std::string &line : selfcheck::habitLines(report)) {
                console.text(line + "\n");
            }
            selfcheck::printFailures(console, report);
            selfcheck::printSummary(console, report);
        }
        if (!arguments.exercises.empty()) {
            console.text(selfcheck::exerciseSummary(arguments.program, report));
        }
    }
    if (quiet) {
        std::string json = selfcheck::jsonReport(report);
        size_t end = json.rfind('}');
        if (!arguments.exercises.empty() && end != std::string::npos) {
            json.insert(end, selfcheck::exerciseJson(arguments.program, report));
        }
        console.raw(json);
    }
    return report.exitStatus();
}

} // namespace

int main(int argc, char **argv)
{
    // Started inside the sandbox to run one program's build and cases.
    if (sandbox::isExecutorCall(argc, argv)) {
        return sandbox::executorMain(argc, argv);
    }
    // The texts are GBK bytes with "\n"; a Windows console or file gets CR LF.
    selfcheck::textStandardOutput();
    Console console(stdout, selfcheck::localeIsUtf8());
    int handled = 0;
    if (selfcheck::exerciseCall(argc, argv, console, &handled) ||
        selfcheck::importCall(argc, argv, console, &handled) ||
        selfcheck::recordCall(argc, argv, console, &handled)) {
        console.flush();
        return handled;
    }
    if (selfcheck::isClassCall(argc, argv)) {
        int status = selfcheck::classMain(argc, argv, console);
        console.flush();
        return status;
    }
    Arguments arguments;
    std::string problem;
    bool parsed = parse(argc, argv, &arguments, &problem);
    if (!parsed) {
        console.text(problem + "\n");
        usage(console);
        return 2;
    }
    if (arguments.help) {
        usage(console);
        return 0;
    }
    try {
        int status = check(console, arguments);
        console.flush();
        return status;
    } catch (const std::exception &error) {
        console.text("自测本身出错：");
        console.raw(error.what());
        console.text("\n");
        return 2;
    }
}
