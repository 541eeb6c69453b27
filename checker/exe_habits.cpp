/*
 * Reads a Windows program's imports for calls and DLLs that cause trouble in the self-check, and
 * explains runs by them. readProgramHabits fills report.hints through importHints, and
 * keyWaitSeconds turns those hints into a waiting time. After a run, noteHabitCause may replace
 * the verdict's cause; habitExplanation then words that cause, so the two must agree on the cause
 * codes. windowsCrashName and windowsCrashFix put an exit code into words, and habitLines gives
 * hints that depend on no single run.
 */
#include "exe_habits.h"

#include "checker/sandbox.h"
#include "text.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace selfcheck {

const char *const causeWaitsForKey = "waits-for-key";
const char *const causeSystemPause = "system-pause";
const char *const causeNotStarted = "not-started";

namespace {

// The C runtimes a console function comes from: msvcrt.dll (MinGW, older
// Visual C++ as msvcr*.dll) and the Universal CRT (Visual Studio).
const std::vector<std::string> &runtimes()
{
    static const std::vector<std::string> names = {"msvcr", "ucrtbase", "api-ms-win-crt-"};
    return names;
}

// Several names are tried because the same call can be imported with or without its leading
// underscore, as _getch or getch.
bool importsAny(const std::vector<PeImport> &imports, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (importsFunction(imports, name, runtimes())) {
            return true;
        }
    }
    return false;
}

std::string lower(const std::string &text)
{
    std::string out;
    for (char c : text) {
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// A compiler's runtime DLL, which a student's machine has only where that
// compiler is installed: MinGW's (libstdc++-6.dll, libgcc_s_dw2-1.dll,
// libwinpthread-1.dll) and Visual C++'s redistributable or debug ones.
bool isRuntimeDll(const std::string &dll)
{
    std::string name = lower(dll);
    // These are prefixes, so versions need not be listed: msvcr1 matches msvcr100.dll and
    // msvcr120.dll but not msvcrt.dll, which is part of Windows, and ucrtbased matches the debug
    // runtime but not ucrtbase.dll.
    for (const char *prefix : {"libstdc++", "libgcc_s", "libwinpthread", "libc++", "libunwind",
                               "msvcp", "vcruntime", "ucrtbased", "msvcr1", "msvcr9", "msvcr8"}) {
        if (name.compare(0, strlen(prefix), prefix) == 0) {
            return true;
        }
    }
    return false;
}

const char *const pauseTexts[] = {
    "请按任意键继续",            // Windows and Wine in Chinese: 请按任意键继续. . .
    "Press any key to continue", // Windows: "Press any key to continue . . . "; Wine: "...  "
};

// The output without cmd's pause text: from the phrase to the end of its
// dots and spaces, and the line end a key press adds.
std::string withoutPauseText(const std::string &output)
{
    std::string out = output;
    for (const char *text : pauseTexts) {
        size_t at;
        // Each pass erases at least the phrase, so the loop ends and repeated pauses all go:
        // "A\r\nPress any key to continue . . . \r\nB" becomes "A\r\nB".
        while ((at = out.find(text)) != std::string::npos) {
            size_t end = at + strlen(text);
            while (end < out.size() && (out[end] == '.' || out[end] == ' ')) {
                end++;
            }
            if (out.compare(end, 2, "\r\n") == 0) {
                end += 2;
            }
            out.erase(at, end - at);
        }
    }
    return out;
}

// Windows exception codes have the top bit set, so as a signed int they are negative: -1073741819
// is 0xC0000005 once cast.
unsigned exitCode(const runner::Result &result)
{
    return static_cast<unsigned>(result.status);
}

// The msvcrt abort() ends a program with exit code 3. A run that timed out is not taken for an
// abort, whatever its status.
bool isAbort(const runner::Result &result)
{
    return !result.timedOut && exitCode(result) == 3;
}

// The first line of what the runtime wrote on standard error, made
// visible and cut to a length the report can show.
std::string firstErrorLine(const runner::Result &result)
{
    std::string line = result.errors.substr(0, result.errors.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.size() > 160) {
        line.resize(160);
    }
    std::string shown = visibleGbk(line);
    return shown;
}

bool errorsSay(const runner::Result &result, const char *text)
{
    return result.errors.find(text) != std::string::npos;
}

// The cause codes classify() gives for an output that differs.
bool isOutputCause(const std::string &cause)
{
    return cause == causeOutput || cause == causeTrailingSpace || cause == causeLineEnding ||
           cause == causeFinalNewline || cause == causePromptNewline ||
           cause == causePunctuationWidth || cause == causeExitStatus;
}

std::string seconds(double value)
{
    char text[32];
    // %g drops trailing zeros: 5.0 is shown as 5, where std::to_string would give 5.000000.
    snprintf(text, sizeof text, "%g", value);
    return text;
}

// How many runs before this one were stopped waiting for a key.
int keyWaitsBefore(const Report &report, const CaseRun &run)
{
    int count = 0;
    for (const CaseRun &other : report.runs) {
        // Runs are told apart by address, so run must be the element of report.runs itself; with a
        // copy the loop would not stop early and would count later runs too.
        if (&other == &run) {
            break;
        }
        count += other.result.stoppedIdle;
    }
    return count;
}

// What the report says of a run stopped while it waited for a key.
std::string stoppedText(const Report &report, const CaseRun &run, const char *where)
{
    int before = keyWaitsBefore(report, run);
    // The wait is worked out again from the number of earlier stops, by the same rule as in
    // keyWaitSeconds, so the two must change together.
    double waited = before == 0 ? kFirstKeyWait : kLaterKeyWait;
    std::string text = std::string("程序在等一次按键：它调用了 ") + where + "，" + seconds(waited) +
                       " 秒里没有用处理器，也没有结束，所以被停下了。自测里没有人按键。";
    // Text still in the program's own buffer is lost when it is stopped, so output that differs
    // may only be incomplete and is not called wrong.
    text += run.result.output == expectedConsole(*run.row, report.host)
                ? "它停下前的输出和期望的一样。"
                : "（程序被停下时还留在缓冲区里的输出看不到。）";
    if (before > 0) {
        text += "前面的用例已经是这个原因，所以这个用例只等了 " + seconds(waited) + " 秒。";
    }
    return text;
}

std::string dllList(const std::vector<std::string> &dlls)
{
    std::string list;
    for (size_t i = 0; i < dlls.size() && i < 4; i++) {
        list += (i > 0 ? "、" : "") + visibleGbk(dlls[i]);
    }
    return list;
}

} // namespace

void importHints(const std::vector<PeImport> &imports, SourceHints *hints)
{
    // Set even when no habit is found: habitLines and keyWaitSeconds give nothing without it, and
    // habitExplanation uses it to tell a Windows program from some other file.
    hints->imported = true;
    hints->getch = importsAny(imports, {"_getch", "getch", "_getche", "getche", "_getwch"});
    hints->kbhit = importsAny(imports, {"_kbhit", "kbhit"});
    hints->system = importsAny(imports, {"system", "_wsystem"});
    hints->runtimeDlls.clear();
    for (const PeImport &import : imports) {
        if (isRuntimeDll(import.dll) && hints->runtimeDlls.size() < 8) {
            hints->runtimeDlls.push_back(import.dll);
        }
    }
}

// Returns false when the file cannot be opened, is larger than maxBytes or has no readable
// imports, and then leaves report->hints as it was.
bool readProgramHabits(const std::string &file, Report *report, size_t maxBytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) {
        return false; // larger than any course program: left unread
    }
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    std::vector<PeImport> imports;
    std::string why;
    if (!readPeImports(bytes, &imports, &why)) {
        return false;
    }
    importHints(imports, &report->hints);
    return true;
}

// Gives 0 unless the program's imports name getch. While waitsSoFar is 0 the answer is
// kFirstKeyWait; once a run has been stopped for a key it is kLaterKeyWait, so a program known to
// wait does not cost the first wait in each case.
double keyWaitSeconds(const SourceHints &hints, int waitsSoFar)
{
    if (!hints.imported || !hints.getch) {
        return 0;
    }
    return waitsSoFar == 0 ? kFirstKeyWait : kLaterKeyWait;
}

bool hasPauseText(const std::string &output)
{
    for (const char *text : pauseTexts) {
        if (output.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The order of the tests decides which cause wins: failure to start, key wait, abort, then pause
// text. The first three also turn the verdict into a failure; the pause text only renames an
// output difference already found, so a passing run keeps its verdict. Outside Windows nothing
// changes.
void noteHabitCause(const Report &report, const CaseRun &run, Verdict *verdict)
{
    if (!report.host.windows) {
        return;
    }
    const runner::Result &result = run.result;
    const std::string &cause = verdict->cause;
    // A run stopped by a limit keeps that cause even if it was also idle or ended with 3; only a
    // failure to start comes before it.
    bool limit = cause == sandbox::kMemoryLimit || cause == sandbox::kProcessLimit ||
                 cause == sandbox::kFileLimit || cause == causeOutputLimit;
    if (result.startError != 0) {
        verdict->passed = false;
        verdict->cause = causeNotStarted;
    } else if (result.stoppedIdle && report.hints.getch && !limit) {
        verdict->passed = false;
        verdict->cause = causeWaitsForKey;
    } else if (isAbort(result) && run.row->status != 3 && !limit) {
        verdict->passed = false;
        verdict->cause = causeCrash;
    } else if (!verdict->passed && isOutputCause(cause) && hasPauseText(result.output) &&
               !hasPauseText(expectedConsole(*run.row, report.host))) {
        // Reached only when the expected output lacks the phrase; otherwise the phrase belongs
        // there and cannot explain the difference.
        verdict->cause = causeSystemPause;
    }
}

std::string windowsCrashName(const runner::Result &result)
{
    unsigned code = exitCode(result);
    // Exit code 3 is handled before the table because the number does not tell the reason: the
    // text on standard error separates a failed assert from an uncaught exception.
    if (code == 3) {
        std::string said;
        if (errorsSay(result, "Assertion failed")) {
            said = "，assert 的条件不成立";
        } else if (errorsSay(result, "terminate called")) {
            said = "，有 C++ 异常没有被捕获";
        }
        std::string line = firstErrorLine(result);
        if (!line.empty()) {
            said += "，标准错误输出：“" + line + "”";
        }
        return "程序中止（abort()，退出代码 3" + said + "）";
    }
    char hex[16];
    snprintf(hex, sizeof hex, "0x%08X", code);
    std::string codes = std::string(hex) + "，退出代码 " + std::to_string(code);
    struct Name {
        unsigned code;
        const char *name;
    };
    // Each name must contain %s, where the codes go; without it find would give npos and replace
    // would throw. 0xC0000094 becomes "整数除以零（integer division by zero，0xC0000094，退出代码
    // 3221225620）".
    const Name names[] = {
        {0xC0000005u, "访问违例（access violation，%s，相当于段错误）"},
        {0xC0000094u, "整数除以零（integer division by zero，%s）"},
        {0xC0000095u, "整数除法溢出（integer overflow，%s）"},
        {0xC00000FDu, "栈溢出（stack overflow，%s）"},
        {0xC0000409u, "程序被运行库中止（abort() 或栈上的缓冲区溢出，fast fail，%s）"},
        {0xC000001Du, "非法指令（illegal instruction，%s）"},
        {0xC0000096u, "特权指令（privileged instruction，%s）"},
        {0xC000008Cu, "数组越界（array bounds exceeded，%s）"},
        {0xC000008Eu, "浮点数除以零（%s）"},
        {0xC000008Du, "浮点运算异常（%s）"},
        {0xC000008Fu, "浮点运算异常（%s）"},
        {0xC0000090u, "浮点运算异常（%s）"},
        {0xC0000091u, "浮点数溢出（%s）"},
        {0xC0000092u, "浮点运算异常（%s）"},
        {0xC0000093u, "浮点数下溢（%s）"},
        {0xC0000006u, "读不到程序文件的页（in-page error，%s）"},
        {0xC0000017u, "内存不够（%s）"},
        {0xC0000374u, "堆损坏（heap corruption，%s）"},
        {0xC0000135u, "找不到程序需要的 DLL（%s），程序没能启动"},
        {0xC0000139u, "DLL 里找不到程序要的函数（entry point not found，%s），程序没能启动"},
        {0xC000007Bu, "程序或它的 DLL 不是这台电脑能运行的格式（%s），程序没能启动"},
        {0xC0000142u, "DLL 初始化失败（%s），程序没能启动"},
        {0xC0000025u, "不可继续的异常（%s）"},
        {0x80000003u, "断点（breakpoint，%s）"},
    };
    std::string pattern = "异常（%s）";
    for (const Name &name : names) {
        if (name.code == code) {
            pattern = name.name;
        }
    }
    size_t at = pattern.find("%s");
    return pattern.replace(at, 2, codes);
}

std::string windowsCrashFix(const runner::Result &result, const SourceHints &hints)
{
    switch (exitCode(result)) {
    case 3:
        if (errorsSay(result, "Assertion failed")) {
            return "assert 的条件不成立，程序被 abort 中止：看上面标准错误输出里的文件名和行号，"
                   "检查那里的条件。";
        }
        if (errorsSay(result, "terminate called")) {
            return "抛出的 C++ 异常没有被 catch（例如 vector::at 越界、stoi 转换失败），程序被 "
                   "abort 中止：检查下标和要转换的文字。";
        }
        return "程序调用了 abort()（msvcrt 以退出代码 3 结束程序）：正常结束请用 return 0;，"
               "出错时用 return 1;。";
    case 0xC0000094u:
    case 0xC0000095u:
        return "做除法或取余（/、%）之前先判断除数是不是 0；整数除以 0 会让程序崩溃。";
    case 0xC0000005u:
    case 0xC000008Cu:
        return "检查数组下标是否越界、指针是否为空或没有初始化、scanf 的变量前是否漏了 &、"
               "递归是否有结束条件。";
    case 0xC00000FDu:
        return "递归没有结束条件，或结束条件永远达不到（每次调用都要离结束更近一步）；"
               "或者局部数组太大，把它改成全局的或 static 的。";
    case 0xC0000409u:
        return "Visual Studio 的运行库这样结束调用了 abort() 的程序（assert 失败、异常没有被 "
               "catch 也是），数组越界写坏了栈时也一样：检查 assert 的条件和数组下标。";
    case 0xC0000374u:
        return "检查数组下标是否越界（越界写会破坏堆），free/delete 是否只做了一次。";
    case 0xC0000135u:
    case 0xC0000139u:
    case 0xC000007Bu:
    case 0xC0000142u:
        if (!hints.runtimeDlls.empty()) {
            return "程序需要编译器的 DLL（" + dllList(hints.runtimeDlls) +
                   "），这台电脑上没有或版本不对：用 MinGW 编译时加 -static，"
                   "或把这些 DLL 放在 .exe 旁边。";
        }
        return "程序需要的 DLL 这台电脑上没有或版本不对：用 MinGW 编译时加 -static。";
    default:
        break;
    }
    unsigned code = exitCode(result);
    // 0xC000008D to 0xC0000093 are the floating-point exceptions; their neighbours 0xC000008C and
    // 0xC0000094 have already returned from the switch.
    if (code >= 0xC000008Du && code <= 0xC0000093u) {
        return "检查浮点运算的除数和取值范围。";
    }
    return "程序异常结束：检查数组下标、指针和除数。";
}

// Words the cause already stored in run.verdict. For a cause that is not a habit, or a timeout
// without an imported _kbhit, it returns false and leaves why and fix untouched.
bool habitExplanation(const Report &report, const CaseRun &run, std::string *why, std::string *fix)
{
    const runner::Result &result = run.result;
    const cases::Case &row = *run.row;
    if (run.verdict.cause == causeWaitsForKey) {
        // When all the input was read, such as both bytes of "5\n", or the row has none, getch is
        // taken for a closing pause and the advice is to delete it. Otherwise the advice is to
        // read the input with scanf or getchar.
        bool inputRead =
            !row.input.empty() && result.inputRead >= static_cast<long long>(row.input.size());
        *why = stoppedText(report, run, "getch()（conio.h）") + "getch 直接读键盘，不读标准输入。";
        *fix = inputRead || row.input.empty()
                   ? "删掉程序末尾的 getch()（想让窗口停住，请在 IDE 里设置，或在命令行里运行）。"
                   : "输入要用 scanf 或 getchar 读：getch 读的是键盘，读不到自测给的输入。";
        return true;
    }
    if (run.verdict.cause == causeTimeoutRunning && report.hints.imported && report.hints.kbhit) {
        *why = "超时：程序在 " + std::to_string(report.timeLimit) +
               " 秒内没有结束。它调用了 _kbhit()：自测里没有人按键，_kbhit() 一直返回 0，"
               "等按键的循环不会结束。";
        *fix = "删掉等按键的循环（例如 while (!_kbhit())）；本课程的程序只用 scanf 读输入。";
        return true;
    }
    if (run.verdict.cause == causeNotStarted) {
        // The import table was read for every file that is a Windows program.
        *why = "Windows 不能启动这个文件（系统错误 " + std::to_string(result.startError) +
               (result.startError == 193 ? "，不是有效的 Win32 程序" : "") + "）";
        *why += report.hints.imported ? "：程序文件可能不完整，或者是这台电脑不能运行的 64 位程序。"
                                      : "：它不是 Windows 程序（.exe）的格式，可能是改了扩展名的"
                                        "别的文件，或者没有复制完整。";
        *fix = "给出 IDE 编译出的 .exe（Dev-C++ 放在源文件旁边），或者直接给源文件（.cpp）；"
               "64 位的程序要在 64 位的 Windows 上自测。";
        return true;
    }
    if (run.verdict.cause == causeSystemPause) {
        std::string expected = expectedConsole(row, report.host);
        *why = "输出里多了“请按任意键继续. . .”：程序调用了 system(\"pause\")，这是 cmd "
               "的 pause 命令的提示。自测和判题系统都把它当成程序输出的一部分。";
        // Comparing again without the pause text shows whether it was the only difference; if
        // others remain, the sentence is left out.
        if (withoutPauseText(result.output) == expected) {
            *why += "去掉这段文字，其余的输出和期望的一样。";
        }
        *fix = "删掉 system(\"pause\")；想让窗口停住，请在 IDE 里设置（Dev-C++ "
               "运行完会自己停住），或在命令行里运行。";
        return true;
    }
    return false;
}

std::vector<std::string> habitLines(const Report &report)
{
    std::vector<std::string> lines;
    const SourceHints &hints = report.hints;
    // Hints found in a source carry their own warnings, so these lines are only for a program
    // whose imports were read.
    if (!hints.imported) {
        return lines;
    }
    if (hints.getch) {
        lines.push_back("提示：程序调用了 getch()（conio.h）：它直接读键盘，自测里没有人按键，"
                        "程序会停在那里等。");
    }
    if (hints.kbhit) {
        lines.push_back("提示：程序调用了 _kbhit()：自测里没有人按键，等按键的循环不会结束。");
    }
    // The import shows that system() is called but not with which command, so the message speaks
    // of both pause and cls.
    if (hints.system) {
        lines.push_back(
            "提示：程序调用了 system()：system(\"pause\") 会多输出“请按任意键继续. . .”，"
            "system(\"cls\") 之类也不是课程要的输出。");
    }
    if (!hints.runtimeDlls.empty()) {
        lines.push_back("提示：程序需要编译器的 DLL（" + dllList(hints.runtimeDlls) +
                        "）：没有装这个编译器的电脑上它无法启动。用 MinGW 编译时加 -static。");
    }
    return lines;
}

} // namespace selfcheck
