// The students' self-check: runs a student's version of one course program
// (a source file, built here, or a built program) through the course's
// cases and explains every failure in Chinese.
//
//   selfcheck NAME FILE [--json]
//
// Exit status: 0 when every basic case passed, 1 when one failed or the
// build failed, 2 for a usage error.
#include "cases/cases.h"
#include "classify.h"
#include "compile.h"
#include "console.h"
#include "embedded_headers.h"
#include "platform.h"
#include "report.h"
#include "text.h"

#include <cstdio>
#include <cstring>
#include <exception>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

using selfcheck::Console;

#ifdef _WIN32
const char *const selfName = "selfcheck.exe";
#else
const char *const selfName = "./selfcheck";
#endif

// Seconds a case may take: the slowest case of the course's own programs
// (triangle_total's largest sum) takes 0.6 s on an idle machine and over 5 s
// on a busy one; a program started through Wine needs longer.
const int nativeTimeLimit = 10;
const int wineTimeLimit = 30;
const size_t outputCap = 1u << 20;

struct Arguments {
    bool json = false;
    bool help = false;
    std::string program;
    std::string file;
};

bool endsWith(const std::string &text, const char *suffix)
{
    size_t length = strlen(suffix);
    if (text.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; i++) {
        char c = text[text.size() - length + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

bool isSource(const std::string &file)
{
    return endsWith(file, ".cpp") || endsWith(file, ".cc") || endsWith(file, ".cxx") ||
           endsWith(file, ".c");
}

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
    std::string self = selfName;
    console.text("用法：" + self +
                 " 例子名 文件 [--json]\n"
                 "  文件是你写的源文件（.cpp；.c 按 C 编译）或编译好的程序");
#ifdef _WIN32
    console.text("（.exe；给源文件时 PATH 里要有 MinGW 的 g++）");
#endif
    console.text("。\n  --json  把结果作为一个 JSON 对象输出，给工具读。\n"
                 "  例：" +
                 self + " month_grid month_grid.cpp\n可以自测的例子：\n" + programList());
}

bool parse(int argc, char **argv, Arguments *arguments, std::string *problem)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        if (word == "--json") {
            arguments->json = true;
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

// The folder that holds datafiles/ and common/ for the compiler: on Linux
// the project itself for a UTF-8 source. Otherwise the copy of the headers
// kept in this program is written into work, converted to GBK for a GBK
// source, since the compiler reads every file in the source's charset.
std::string includeFolder(const std::string &work, selfcheck::SourceEncoding encoding)
{
#ifndef _WIN32
    if (encoding == selfcheck::SourceEncoding::Utf8) {
        return SELFCHECK_PROJECT_DIR;
    }
#endif
    std::string folder = work + selfcheck::separator() + "include";
    for (size_t i = 0; i < selfcheck::embeddedHeaderCount; i++) {
        const selfcheck::EmbeddedFile &file = selfcheck::embeddedHeaders[i];
        std::string path = folder + selfcheck::separator() + file.path;
        for (char &c : path) {
            c = c == '/' ? selfcheck::separator() : c;
        }
        std::string bytes(file.bytes, file.size);
        std::string gbk;
        if (encoding == selfcheck::SourceEncoding::Gbk && selfcheck::utf8ToGbk(bytes, &gbk)) {
            bytes = gbk;
        }
        selfcheck::writeFile(path, bytes);
    }
    return folder;
}

void printHeader(Console &console, const selfcheck::Report &report, const std::string &file)
{
    console.text("自测 " + report.program + "：");
    console.raw(file); // a path is in the terminal's encoding already
    console.text("\n");
}

// Builds the source into work; fills the report when the build fails.
bool build(Console &console, bool quiet, const std::string &source, const std::string &work,
           const std::string &program, selfcheck::Report *report, std::string *built)
{
    std::string text;
    selfcheck::readFile(source, &text);
    report->hints = selfcheck::findHints(text);
    selfcheck::SourceEncoding encoding = selfcheck::detectEncoding(text);
    *built = work + selfcheck::separator() + program + (report->host.windows ? ".exe" : "");
    std::vector<std::string> command = selfcheck::compileCommand(
        source, *built, includeFolder(work, encoding), encoding, report->host.windows);
    if (!quiet) {
        console.text(encoding == selfcheck::SourceEncoding::Gbk
                         ? "源文件是 GBK 编码（“ANSI”）。\n编译命令："
                         : "源文件是 UTF-8 编码。\n编译命令：");
        console.raw(selfcheck::commandLine(command));
        console.text("\n");
        console.flush();
    }
    selfcheck::Build result = selfcheck::runCompiler(command);
    if (result.ok) {
        return true;
    }
    report->built = false;
    report->buildOutput = result.output;
    if (!quiet) {
        console.text("编译失败，编译器的信息如下：\n");
        console.raw(result.output);
        if (!result.output.empty() && result.output.back() != '\n') {
            console.raw("\n");
        }
        if (report->hints.voidMain) {
            console.text("提示：main 要写成 int main()，并以 return 0; 结束。void main "
                         "不是标准 C/C++，g++ 不接受它。\n");
        }
        if (report->hints.getch && !report->host.windows) {
            console.text("提示：getch() 和 conio.h 只有 Windows 有；自测不需要它，删掉即可。\n");
        }
        console.text("\n结论：没有通过（编译失败）。\n");
    }
    return false;
}

// Runs every case the host can set up, basic cases first.
void runCases(Console &console, bool quiet, const std::string &program,
              const std::vector<harness::Case> &rows, selfcheck::Report *report)
{
    harness::Setup setup;
    setup.timeoutSeconds = report->timeLimit;
    setup.outputLimit = outputCap;
    setup.confine = true;
    bool wine = selfcheck::underWine();
    for (harness::Tier tier : {harness::Tier::basic, harness::Tier::robust}) {
        bool headed = false;
        for (const harness::Case &row : rows) {
            if (selfcheck::tierOn(row, report->host) != tier) {
                continue;
            }
            if (!quiet && !headed) {
                console.text(tier == harness::Tier::basic
                                 ? "\n基本用例（决定结论）：\n"
                                 : "\n健壮用例（本项目对错误输入和文件故障的处理，只作参考）：\n");
                headed = true;
            }
            selfcheck::CaseRun run;
            run.row = &row;
            run.tier = tier;
            run.result = harness::runPath(program, row.input, row.before, setup);
            // Under Wine a program now and then never gets going; one more
            // try tells that from a program that really hangs. A program that
            // used the processor got going.
            if (wine && run.result.timedOut && !run.result.outputLimited &&
                run.result.output.empty() && run.result.cpuSeconds < 0.5) {
                run.result = harness::runPath(program, row.input, row.before, setup);
            }
            run.verdict = selfcheck::classify(row, run.result, report->host);
            report->runs.push_back(run);
            if (!quiet) {
                selfcheck::printCase(console, *report, report->runs.back());
                console.flush();
            }
        }
    }
}

int check(Console &console, const Arguments &arguments)
{
    const std::vector<harness::Case> *rows = cases::casesFor(arguments.program);
    if (rows == nullptr) {
        console.text("没有叫 " + arguments.program + " 的例子。");
        usage(console);
        return 2;
    }
    if (!selfcheck::isRegularFile(arguments.file)) {
        console.text("找不到文件：");
        console.raw(arguments.file);
        console.text("\n");
        return 2;
    }
    selfcheck::Report report;
    report.program = arguments.program;
#ifdef _WIN32
    report.host.windows = true;
#else
    if (endsWith(arguments.file, ".exe")) {
        console.text(
            "这是 Windows 程序（.exe）：在 Linux 上请给出源文件，或在 Linux 上编译好的程序；"
            ".exe 请在 Windows 上用 selfcheck.exe 自测。\n");
        return 2;
    }
#endif
    report.timeLimit = selfcheck::underWine() ? wineTimeLimit : nativeTimeLimit;
    bool quiet = arguments.json;
    std::string file = selfcheck::absolutePath(arguments.file);
    if (!quiet) {
        printHeader(console, report, arguments.file);
    }
    std::string work = selfcheck::makeTemporaryFolder();
    if (work.empty()) {
        console.text("无法建立临时文件夹。\n");
        return 2;
    }
    std::string program = file;
    bool ok = true;
    if (isSource(file)) {
        ok = build(console, quiet, file, work, arguments.program, &report, &program);
    }
    if (ok) {
        runCases(console, quiet, program, *rows, &report);
        if (!quiet) {
            selfcheck::printSummary(console, report);
        }
    }
    selfcheck::removeFolder(work);
    if (quiet) {
        std::string json = selfcheck::jsonReport(report);
        console.raw(json);
    }
    return report.exitStatus();
}

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // The texts are GBK bytes with "\n"; the console or file gets CR LF.
    _setmode(_fileno(stdout), _O_TEXT);
#endif
    Arguments arguments;
    std::string problem;
    bool parsed = parse(argc, argv, &arguments, &problem);
    Console console(stdout, Console::localeIsUtf8());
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
