#include "report.h"

#include "cases/cases.h"
#include "exe_habits.h"
#include "text.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

namespace selfcheck {

namespace {

// --- how much is shown -----------------------------------------------------

// The terminal and the page: a block of output, input or a file.
const Excerpt shownBlock{};
// The compiler's message of a failed build.
const Excerpt shownBuild{40, 10, 300, 60};
// Whole details (the session, the outputs) for the first case of at most
// this many causes; the other causes get their explanation only.
const size_t detailedCauses = 4;
// Cases named under a cause.
const size_t namedCases = 8;
// The session view is made from the first bytes of the output: the place
// of the answers matters at the start, the end is in the actual output.
const size_t sessionSource = size_t(64) << 10;
// The JSON: the first and last bytes of each text, and of its hex form.
const size_t jsonHead = size_t(16) << 10;
const size_t jsonTail = size_t(4) << 10;
const size_t jsonHexHead = size_t(2) << 10;
const size_t jsonHexTail = 512;

std::string integer(long long value)
{
    return std::to_string(value);
}

std::string count(size_t value)
{
    return std::to_string(value);
}

std::string fixed(double value, int decimals)
{
    char text[64];
    snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string megabytes(long long bytes)
{
    return integer(bytes >> 20) + " MB";
}

bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first character boundary at or after `at`, scanning GBK from `from`,
// a boundary at or before it (UTF-8 needs no scan).
size_t boundary(const std::string &text, bool utf8, size_t from, size_t at)
{
    if (at >= text.size()) {
        return text.size();
    }
    if (utf8) {
        while (at < text.size() && isUtf8Continuation(text[at])) {
            at++;
        }
        return at;
    }
    while (from < at) {
        from += gbkCharLength(text, from);
    }
    return std::min(from, text.size());
}

// --- the catalogue ----------------------------------------------------------

// What a cause's texts are made from.
struct Context {
    const Report &report;
    const CaseRun &run;
    // cppcheck-suppress unusedStructMember ; read by the catalogue's lambdas
    const std::string &expected; // the console output the case expects on the host
};

// A text of the catalogue: fixed, or made from the case.
class Text {
  public:
    // Implicit, so that a catalogue row reads as its text or its lambda.
    // cppcheck-suppress noExplicitConstructor
    Text(const char *fixed) : fixed_(fixed) // NOLINT(google-explicit-constructor)
    {
    }
    // cppcheck-suppress noExplicitConstructor
    template <typename Make> Text(Make make) : make_(make) // NOLINT(google-explicit-constructor)
    {
    }
    std::string operator()(const Context &context) const
    {
        return make_ ? make_(context) : std::string(fixed_);
    }

  private:
    const char *fixed_ = "";
    std::function<std::string(const Context &)> make_{};
};

// One cause: its code (causes.h), its title, why it happened and what to
// change, in Chinese.
struct Cause {
    const char *code;
    const char *title;
    Text why;
    Text fix;
};

int spaceCount(const std::string &text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), ' '));
}

long long shownStatus(const runner::Result &result, const Host &host)
{
    if (host.windows) {
        return static_cast<long long>(static_cast<unsigned>(result.status));
    }
    return result.status;
}

// The ways a program crashes: a Linux signal or a Windows exception code,
// its name, and what to look at.
struct CrashKind {
    bool windows;
    unsigned long code;
    const char *name;
    const char *label; // the signal's or the exception's own name; "" for none
    const char *note;  // said after the codes; "" for nothing
    const char *fix;
};

const char *const divisionFix =
    "做除法或取余（/、%）之前先判断除数是不是 0；整数除以 0 会让程序崩溃。";
const char *const memoryFix = "检查数组下标是否越界、指针是否为空或没有初始化、scanf 的变量前是否"
                              "漏了 &、递归是否有结束条件。";
const char *const otherCrashFix = "程序异常结束：检查数组下标、指针和除数。";

const CrashKind crashKinds[] = {
    {true, 0xC0000005UL, "访问违例", "access violation", "相当于段错误", memoryFix},
    {true, 0xC0000094UL, "整数除以零", "division by zero", "", divisionFix},
    {true, 0xC0000095UL, "整数除法溢出", "", "", divisionFix},
    {true, 0xC00000FDUL, "栈溢出", "stack overflow", "", "递归没有结束条件，或局部数组太大。"},
    {true, 0xC0000409UL, "程序中止", "abort", "", otherCrashFix},
    {true, 0xC000001DUL, "非法指令", "", "", otherCrashFix},
#ifndef _WIN32
    {false, SIGSEGV, "段错误", "SIGSEGV", "", memoryFix},
    {false, SIGFPE, "算术异常", "SIGFPE", "通常是整数除以零", divisionFix},
    {false, SIGABRT, "程序中止", "abort，SIGABRT", "", otherCrashFix},
    {false, SIGBUS, "总线错误", "SIGBUS", "", memoryFix},
    {false, SIGILL, "非法指令", "SIGILL", "", otherCrashFix},
    {false, SIGXFSZ, "写的文件超过了大小限制", "SIGXFSZ", "", otherCrashFix},
    {false, SIGXCPU, "CPU 时间超过了限制", "SIGXCPU", "", otherCrashFix},
    {false, SIGKILL, "被系统终止", "SIGKILL", "可能是内存用得太多", otherCrashFix},
#endif
};

std::string crashName(const runner::Result &result, const Host &host, const char **fix)
{
    unsigned long code = host.windows
                             ? static_cast<unsigned long>(static_cast<unsigned>(result.status))
                             : static_cast<unsigned long>(result.signal);
    std::string codes;
    if (host.windows) {
        char hex[16];
        snprintf(hex, sizeof hex, "0x%08lX", code);
        codes = std::string(hex) + "，退出代码 " + std::to_string(code);
    } else {
        codes = "信号 " + std::to_string(result.signal) + "，退出状态 " +
                std::to_string(128 + result.signal);
    }
    const CrashKind *kind = nullptr;
    for (const CrashKind &each : crashKinds) {
        kind = each.windows == host.windows && each.code == code ? &each : kind;
    }
    *fix = kind != nullptr ? kind->fix : otherCrashFix;
    if (kind == nullptr) {
        return std::string(host.windows ? "异常" : "被信号终止") + "（" + codes + "）";
    }
    std::string label = *kind->label != '\0' ? std::string(kind->label) + "，" : "";
    std::string note = *kind->note != '\0' ? std::string("，") + kind->note : "";
    return std::string(kind->name) + "（" + label + codes + note + "）";
}

std::string keyHint(const Context &context)
{
    const SourceHints &hints = context.report.hints;
    if (!hints.pause && !hints.getch) {
        return "";
    }
    return "你的源文件里有 system(\"pause\") 或 getch()：它们等一次按键，自测里没有人按键。删掉它们"
           "（想让窗口停住，请在 IDE 里设置，或在命令行里运行）。";
}

std::string habitWhy(const Context &c)
{
    std::string why, fix;
    habitExplanation(c.report, c.run, &why, &fix);
    return why;
}

std::string habitFix(const Context &c)
{
    std::string why, fix;
    habitExplanation(c.report, c.run, &why, &fix);
    return fix;
}

// The catalogue. A new cause is one row here (and the judge's rule that
// gives its code).
// Made before main, from literals and lambdas; a failed allocation there
// ends the program, which is all it could do.
// NOLINTNEXTLINE(cert-err58-cpp)
const Cause catalogue[] = {
    {causeTrailingSpace, "行末空格",
     [](const Context &c) {
         bool missing = spaceCount(c.expected) > spaceCount(c.run.result.output);
         return std::string(missing ? "行末少了空格。" : "行末多了空格。") +
                "看上去一样的两行，差别只在行末看不见的空格（用 · 标出）。";
     },
     "本课程用 \"%d \" 输出一行数字：每个数后面都跟一个空格，最后一个也一样，然后才换行。按期望"
     "的输出改 printf 的格式串。"},
    {causeLineEnding, "换行符",
     [](const Context &c) {
         bool crlf = c.run.result.output.find("\r\n") != std::string::npos &&
                     c.expected.find("\r\n") == std::string::npos;
         return std::string(crlf
                                ? "换行符不对：你的程序输出 CR LF（\\r\\n），期望的是 LF（\\n）。"
                                : "换行符不对：你的程序输出 LF（\\n），期望的是 CR LF（\\r\\n）。");
     },
     "换行只写 \\n，不要自己写 \\r\\n：文本模式会在 Windows 上自动换成 CR LF。"},
    {causeFinalNewline, "最后的换行",
     [](const Context &c) {
         return std::string(c.expected.size() > c.run.result.output.size()
                                ? "最后少了换行：最后一行输出后面也要换行。"
                                : "最后多了换行：输出末尾有多余的空行。");
     },
     [](const Context &c) {
         return std::string(c.expected.size() > c.run.result.output.size()
                                ? "在最后一个 printf 的格式串末尾加上 \\n（或用 puts 输出这一行）。"
                                : "去掉最后多输出的 \\n（puts 自己会换行，不要再加 \\n）。");
     }},
    {causePromptNewline, "提示后换行", "提示语后面换了行：输入应该跟在提示的同一行。",
     "提示语用 printf 输出，末尾不带 \\n；puts 会自动换行，不要用它输出提示。"},
    {causeEncodingUtf8, "编码是 UTF-8，不是 GBK",
     "输出是 UTF-8 编码，不是 GBK：程序编译时没有设置 GBK 执行字符集，中文在代码页 936 的控制台上"
     "会显示成乱码。",
     "g++/MinGW：编译命令加上 -fexec-charset=GB18030（源文件是 UTF-8 时再加 "
     "-finput-charset=UTF-8）。"
     "Visual Studio：项目属性 → C/C++ → 命令行 → 其他选项加 /source-charset:utf-8 "
     "/execution-charset:.936。Dev-C++：工具 → 编译选项 → “编译时加入以下命令”加 "
     "-fexec-charset=GB18030，或把源文件另存为 ANSI 编码。"},
    {causePunctuationWidth, "全角/半角",
     "全角/半角不对：有的符号或数字该用全角却用了半角，或者反过来。",
     "照期望的输出抄提示语：中文的冒号、逗号、感叹号、括号是全角（：，！（）），数字是半角"
     "（123）。"},
    {causeExitStatus, "退出状态",
     [](const Context &c) {
         return "输出正确，但退出状态不对：期望 " + integer(c.run.row->status) + "，实际 " +
                integer(shownStatus(c.run.result, c.report.host)) + "。";
     },
     [](const Context &c) {
         int status = c.run.row->status;
         return status == 0
                    ? std::string("main 要以 return 0; 结束（int main，不是 void main）。")
                    : "打不开文件时要 return 1;（期望的退出状态是 " + integer(status) + "）。";
     }},
    {causeCrash, "程序崩溃",
     [](const Context &c) {
         if (c.report.host.windows) {
             return "程序崩溃：" + windowsCrashName(c.run.result) + "。"; // exe_habits.cpp
         }
         const char *fix = nullptr;
         return "程序崩溃：" + crashName(c.run.result, c.report.host, &fix) + "。";
     },
     [](const Context &c) {
         if (c.report.host.windows) {
             return windowsCrashFix(c.run.result, c.report.hints);
         }
         const char *fix = nullptr;
         crashName(c.run.result, c.report.host, &fix);
         return std::string(fix);
     }},
    {causeTimeoutWaitingInput, "超时：在等输入",
     [](const Context &c) {
         if (c.run.result.waitingKnown) {
             return std::string("程序读完了全部输入，还在等更多的输入，被停下了：这个用例的"
                                "输入到此为止。");
         }
         return "超时：全部输入都已读完，程序却在 " + integer(c.run.result.timeLimit) +
                " 秒内没有结束。它在等永远不会来的输入，或者在输入结束后不停地重新询问。"
                "（程序被停下时还留在缓冲区里的输出看不到。）";
     },
     [](const Context &c) {
         return "检查 scanf 的返回值：读到输入结束（返回 "
                "EOF）或读取失败时要结束循环，不要一直重问。" +
                keyHint(c);
     }},
    {causeTimeoutRunning, "超时：一直在运行",
     [](const Context &c) {
         const runner::Result &result = c.run.result;
         const std::string &input = c.run.row->input;
         bool allRead = result.inputRead >= static_cast<long long>(input.size());
         return "超时：程序在 " + integer(result.timeLimit) + " 秒内没有结束，" +
                (input.empty() ? std::string("这个用例没有输入，")
                 : allRead     ? "输入已经读完，它却没有在等输入，"
                               : "输入还没读完，") +
                "很可能是死循环。" +
                (result.cutShort ? "（前面已有两个用例超时，这个用例的时限缩短了。）" : "");
     },
     "检查循环条件和循环变量的更新：每次循环都要朝结束条件前进。"},
    {causeOutputLimit, "输出太多",
     [](const Context &c) {
         return "输出太多（超过 " + megabytes(c.report.limits.outputBytes) +
                "），程序被停止了：很可能是死循环里的 printf，或者读取失败后不停地重新询问。";
     },
     "检查输出所在循环的结束条件；scanf 读取失败（返回值不是要读的个数）时要结束循环。"},
    {causeMemoryLimit, "内存超限",
     [](const Context &c) {
         long long limit = c.report.limits.addressSpace;
         return "内存超限：程序要的内存超过了自测给的上限" +
                (limit > 0 ? "（" + megabytes(limit) + "）" : std::string()) +
                "，被停止了。很可能是循环里一直在 malloc/new，或者数组开得太大。";
     },
     "本课程的程序只用很小的固定数组；检查分配内存的循环能否结束，用完的内存要 free/delete。"},
    {causeProcessLimit, "进程数超限",
     "进程数超限：程序启动了太多进程（例如循环里调用 fork 或 system），被停止了。",
     "本课程的程序不需要启动别的程序：删掉 fork、system 之类的调用。"},
    {causeFileLimit, "文件大小超限",
     [](const Context &c) {
         return "文件大小超限：程序写的文件超过了自测给的上限（" +
                megabytes(c.report.limits.fileSize) +
                "），被停止了。很可能是写文件的循环没有结束。";
     },
     "检查写文件的循环的结束条件；本课程的数据文件都只有几十个字节。"},
    {causeFiles, "数据文件", "数据文件不对（见上）。",
     "按期望的文件名和内容写文件；文本文件用 \"w\"/\"r\" 打开，二进制文件用 \"wb\"/\"rb\"；写完要 "
     "fclose。"},
    // What only a Windows program shows (exe_habits.cpp explains them).
    {causeWaitsForKey, "超时：在等按键（getch）", habitWhy, habitFix},
    {causeSystemPause, "多了“请按任意键继续”", habitWhy, habitFix},
    {causeNotStarted, "程序没能启动", habitWhy, habitFix},
    {causeOutput, "输出不同", "输出和期望的不同。", "对照上面第一处不同的位置修改。"},
};

const Cause &causeOf(const std::string &code)
{
    for (const Cause &cause : catalogue) {
        if (code == cause.code) {
            return cause;
        }
    }
    for (const Cause &cause : catalogue) {
        if (strcmp(cause.code, causeOutput) == 0) {
            return cause;
        }
    }
    return catalogue[0];
}

// The hints: habits of the source that explain a failure, mentioned once
// (the warnings about the source, void main and getch() among them, are
// shown whatever the verdict).
struct HintRow {
    const char *code;
    bool (*applies)(const Report &);
    const char *text;
};

// NOLINTNEXTLINE(cert-err58-cpp): made before main, as the catalogue
const HintRow hintRows[] = {
    {"pause-getch",
     [](const Report &r) {
         return r.built && (r.hints.pause || r.hints.getch) && r.exitStatus() != 0;
     },
     "提示：源文件里的 system(\"pause\") 或 getch() "
     "在自测里没有用处：它会多输出一行“请按任意键继续”"
     "，或一直等一次按键。建议删掉。"},
};

// --- cutting long texts -----------------------------------------------------

// A piece of a long line: its first and last bytes.
std::string cutLine(const std::string &line, bool utf8, const Excerpt &excerpt,
                    const std::function<std::string(const std::string &)> &show)
{
    if (line.size() <= excerpt.lineHead + excerpt.lineTail + 32) {
        return show(line);
    }
    size_t headEnd = boundary(line, utf8, 0, excerpt.lineHead);
    size_t tailStart = boundary(line, utf8, headEnd, line.size() - excerpt.lineTail);
    std::string head = show(line.substr(0, headEnd));
    std::string tail = show(line.substr(tailStart));
    return head + "……（这一行省略了 " + count(tailStart - headEnd) + " 字节）……" + tail;
}

} // namespace

std::vector<std::string> excerptLines(const std::string &text, bool utf8, const Excerpt &excerpt,
                                      const std::function<std::string(const std::string &)> &show)
{
    // The starts of the first lines and of the last ones; the middle is
    // only counted.
    std::vector<size_t> heads;
    size_t at = 0;
    while (at < text.size() && heads.size() < excerpt.headLines) {
        heads.push_back(at);
        size_t end = text.find('\n', at);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    size_t headEnd = at;
    std::vector<size_t> tails;
    size_t end = text.size();
    while (end > headEnd && tails.size() < excerpt.tailLines) {
        size_t start = end - 1; // the line ending at end (its newline included)
        while (start > headEnd && text[start - 1] != '\n') {
            start--;
        }
        tails.push_back(start);
        end = start;
    }
    std::reverse(tails.begin(), tails.end());
    size_t tailStart = tails.empty() ? text.size() : tails.front();
    std::vector<std::string> out;
    out.reserve(heads.size() + tails.size() + 1);
    auto lineAt = [&](size_t start) {
        size_t newline = text.find('\n', start);
        size_t stop = newline == std::string::npos ? text.size() : newline + 1;
        return text.substr(start, stop - start);
    };
    for (size_t start : heads) {
        out.push_back(cutLine(lineAt(start), utf8, excerpt, show));
    }
    if (tailStart > headEnd) {
        size_t lines =
            static_cast<size_t>(std::count(text.begin() + static_cast<long>(headEnd),
                                           text.begin() + static_cast<long>(tailStart), '\n'));
        out.push_back("……（省略了 " + count(lines) + " 行，" + count(tailStart - headEnd) +
                      " 字节）……");
    }
    for (size_t start : tails) {
        out.push_back(cutLine(lineAt(start), utf8, excerpt, show));
    }
    return out;
}

std::string cutBytes(const std::string &text, bool utf8, size_t head, size_t tail, size_t *left)
{
    *left = 0;
    if (text.size() <= head + tail) {
        return text;
    }
    size_t headEnd = boundary(text, utf8, 0, head);
    size_t tailStart = boundary(text, utf8, headEnd, text.size() - tail);
    *left = tailStart - headEnd;
    return text.substr(0, headEnd) + text.substr(tailStart);
}

namespace {

// Splits visible text (each line ends in "\n" after its mark) into lines
// without their newline.
std::vector<std::string> withoutNewlines(std::vector<std::string> lines)
{
    for (std::string &line : lines) {
        while (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
    }
    return lines;
}

// A block of numbered lines of a program's text (GBK, or UTF-8), made
// visible and cut, indented under its heading.
std::string numbered(const std::string &raw, bool utf8 = false)
{
    if (raw.empty()) {
        return "        （没有输出）\n";
    }
    auto show = [utf8](const std::string &piece) {
        return utf8 ? visibleUtf8(piece) : visibleGbk(piece);
    };
    std::vector<std::string> shown = withoutNewlines(excerptLines(raw, utf8, shownBlock, show));
    // The line numbers: the head from 1, the tail from the end.
    size_t total = static_cast<size_t>(std::count(raw.begin(), raw.end(), '\n')) +
                   (raw.back() == '\n' ? 0 : 1);
    std::string out;
    size_t number = 1;
    bool cut = total > shownBlock.headLines + shownBlock.tailLines;
    for (size_t i = 0; i < shown.size(); i++) {
        bool marker = cut && i == shownBlock.headLines;
        if (marker) {
            out += "        " + shown[i] + "\n";
            number = total - (shown.size() - i - 1) + 1;
            continue;
        }
        std::string label = count(number++);
        out += std::string(label.size() < 6 ? 6 - label.size() : 0, ' ') + label + " | " +
               shown[i] + "\n";
    }
    return out;
}

// What the terminal shows for GBK text: a CR before a newline is not seen,
// other control bytes and undecodable bytes are shown as \xNN.
std::string plain(const std::string &text, bool utf8)
{
    std::string cleaned;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        cleaned += text[i];
    }
    std::string shown = utf8 ? visibleUtf8(cleaned) : visibleGbk(cleaned);
    // visible* marks line ends and trailing spaces; the session shows the
    // text as it looks, so those marks are taken out again.
    std::string out;
    size_t at = 0;
    while (at < shown.size()) {
        if (shown.compare(at, 3, "\\n\n") == 0) {
            out += "\n";
            at += 3;
        } else if (shown.compare(at, 2, "\xA1\xA4") == 0) {
            out += " ";
            at += 2;
        } else {
            size_t length = gbkCharLength(shown, at);
            out.append(shown, at, length);
            at += length;
        }
    }
    return out;
}

// The words of prompts in general, or a prompt of a course program that
// has none of them ("第1名学生成绩：").
bool isPromptLine(const std::string &line)
{
    return line.find("请") != std::string::npos || line.find("是否") != std::string::npos ||
           line.find("输入") != std::string::npos || cases::hasCoursePromptShape(line);
}

// A list of numbered choices right after a colon ("0-加 1-减"): the prompt
// goes on to the colon after the list.
bool choicesFollow(const std::string &output, size_t at)
{
    return at + 1 < output.size() && output[at] >= '0' && output[at] <= '9' &&
           (output[at + 1] == '-' || output[at + 1] == '.');
}

// Whether the line starting at `at` asks for input itself (a prompt line
// with a colon or question mark).
bool promptLineAt(const std::string &output, size_t at)
{
    size_t end = output.find('\n', at);
    std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    bool asks = line.find("：") != std::string::npos || line.find("？") != std::string::npos ||
                line.find(':') != std::string::npos || line.find('?') != std::string::npos;
    return asks && isPromptLine(line);
}

// Whether the line starting at `at` is a heading of the results: it ends in
// a colon and asks for nothing ("分数段统计：").
bool headingAt(const std::string &output, size_t at)
{
    size_t end = output.find('\n', at);
    std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    bool colon = (line.size() >= 2 && line.compare(line.size() - 2, 2, "：") == 0) ||
                 (!line.empty() && line.back() == ':');
    return colon && !isPromptLine(line);
}

// The places after each prompt where the program waits for input, for
// `typed` lines: right after a colon or question mark that ends a prompt,
// or after the newline that follows it (a prompt printed with puts), unless
// that newline starts a heading of the results. A colon followed by a list
// of numbered choices ("0-加 1-减") is no prompt end; and where there are
// more prompts than typed lines, a prompt line followed by another prompt
// line is a heading ("请输入10名学生的成绩：" before "第1名学生成绩：").
std::vector<size_t> promptEnds(const std::string &output, size_t typed)
{
    struct End {
        size_t at;
        bool beforePrompt; // a line of its own, and the next line prompts
    };
    std::vector<End> ends;
    size_t lineStart = 0;
    size_t at = 0;
    while (at < output.size()) {
        if (output[at] == '\n') {
            lineStart = at + 1;
            at++;
            continue;
        }
        size_t length = gbkCharLength(output, at);
        std::string character = output.substr(at, length);
        if (character == "：" || character == "？" || character == ":" || character == "?") {
            size_t end = at + length;
            std::string line = output.substr(lineStart, end - lineStart);
            bool atLineEnd = end == output.size() || output[end] == '\n' || output[end] == '\r';
            if (isPromptLine(line) && !choicesFollow(output, end)) {
                bool beforePrompt = false;
                if (atLineEnd && end < output.size()) {
                    size_t next = output.find('\n', end) + 1;
                    beforePrompt = promptLineAt(output, next);
                    if (!headingAt(output, next)) {
                        end = next;
                    }
                }
                ends.push_back({end, beforePrompt});
            }
        }
        at += length;
    }
    std::vector<size_t> kept;
    size_t extra = ends.size() > typed ? ends.size() - typed : 0;
    for (const End &end : ends) {
        if (extra > 0 && end.beforePrompt) {
            extra--;
            continue;
        }
        kept.push_back(end.at);
    }
    return kept;
}

// A few characters at the difference, made visible, for the one-line
// summary of where the texts part.
std::string snippet(const std::string &text, size_t at, bool utf8)
{
    if (at >= text.size()) {
        return "";
    }
    size_t end = at;
    int characters = 0;
    while (end < text.size() && characters < 6 && text[end] != '\n') {
        end += utf8 ? 1 : gbkCharLength(text, end);
        characters++;
    }
    if (end < text.size() && text[end] == '\n' && characters < 6) {
        end++;
    }
    std::string part = text.substr(at, end - at);
    std::string shown = utf8 ? visibleUtf8(part) : visibleGbk(part);
    if (!shown.empty() && shown.back() == '\n') {
        shown.pop_back();
    }
    return shown;
}

std::string where(const std::string &expected, const std::string &actual, bool actualUtf8)
{
    size_t at = firstDifference(expected, actual);
    size_t line, column;
    lineAndColumn(expected, at, &line, &column);
    std::string out = "    第一处不同：第" + count(line) + "行第" + count(column) + "个字符";
    if (actualUtf8) {
        // The texts part at the first Chinese character: its bytes differ.
        size_t actualLength = 1;
        while (at + actualLength < actual.size() && isUtf8Continuation(actual[at + actualLength])) {
            actualLength++;
        }
        std::string character = expected.substr(at, gbkCharLength(expected, at));
        return out + "“" + character + "”，期望 GBK 的字节 " + hexBytes(character) +
               "，实际是 UTF-8 的字节 " + hexBytes(actual.substr(at, actualLength)) + "\n";
    }
    out += "，";
    if (at >= expected.size()) {
        out += "期望的输出到此结束，实际多出“" + snippet(actual, at, false) + "”";
    } else if (at >= actual.size()) {
        out += "期望“" + snippet(expected, at, false) + "”，实际的输出到此结束";
    } else {
        out +=
            "期望“" + snippet(expected, at, false) + "”，实际“" + snippet(actual, at, false) + "”";
    }
    return out + "\n";
}

std::string fileProblems(const Report &report, const CaseRun &run)
{
    std::string out;
    for (const FileProblem &problem : run.verdict.files) {
        std::string name = visibleGbk(problem.name); // a run chose it
        switch (problem.kind) {
        case FileProblem::Missing:
            out += "    文件 " + name + "：没有生成（期望 " + count(problem.expected.size()) +
                   " 字节）\n";
            break;
        case FileProblem::Extra:
            out += "    文件 " + name + "：不该有（" +
                   count(static_cast<size_t>(problem.actualSize)) + " 字节）\n";
            break;
        case FileProblem::OtherKind:
            out += "    " + name + "：期望和实际不是同一种（文件/文件夹）\n";
            break;
        case FileProblem::Different: {
            out += "    文件 " + name + "：期望 " + count(problem.expected.size()) +
                   " 字节，实际 " + count(static_cast<size_t>(problem.actualSize)) + " 字节；";
            char offset[32];
            snprintf(offset, sizeof offset, "0x%llX",
                     static_cast<unsigned long long>(problem.offset));
            out += "第一处不同在偏移 " + std::string(offset) + "（第 " + count(problem.offset + 1) +
                   " 个字节）：";
            auto byteAt = [](const std::string &bytes, size_t at) {
                return at < bytes.size() ? hexBytes(bytes.substr(at, 1)) : std::string("（结束）");
            };
            out += "期望 " + byteAt(problem.expected, problem.offset) + "，实际 " +
                   byteAt(problem.actual, problem.offset) + "\n";
            bool text = name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
            if (text) {
                out += "      期望的内容：\n" + numbered(problem.expected);
                out += "      实际的内容：\n" + numbered(problem.actual);
            }
            std::string lfOnly;
            for (size_t i = 0; i < problem.expected.size(); i++) {
                if (!(problem.expected[i] == '\r' && i + 1 < problem.expected.size() &&
                      problem.expected[i + 1] == '\n')) {
                    lfOnly += problem.expected[i];
                }
            }
            if (report.host.windows && lfOnly == problem.actual) {
                out += "      文件里是 LF 换行：Windows 的文本模式会存成 CR LF，"
                       "请用 \"w\" 而不是 \"wb\" 打开。\n";
            }
            break;
        }
        }
    }
    return out;
}

// The details of one failed case: its input, the session, the expected
// and the actual output, where they part, and its files.
std::string details(const Report &report, const CaseRun &run)
{
    const cases::Case &row = *run.row;
    const Verdict &verdict = run.verdict;
    const runner::Result &result = run.result;
    std::string expected = expectedConsole(row, report.host);
    std::string out;
    out += result.waitingKnown ? "    输入（程序每次等输入时给出一行）："
                               : "    输入（一次全部给出）：";
    out += row.input.empty() ? std::string("（没有输入）\n") : "\n" + numbered(row.input);
    out += "    你的程序的会话（输入放在它回答的提示之后）：\n";
    out += session(result.output, row.input, verdict.actualUtf8,
                   result.waitingKnown ? &result.inputPlaces : nullptr);
    if (row.judge == nullptr && result.output == expected) {
        out += "    输出和期望的一样。\n";
    } else {
        out += row.judge != nullptr ? "    期望的输出（一个例子，随机的部分每次不同）：\n"
                                    : "    期望的输出：\n";
        out += numbered(expected);
        out += verdict.actualUtf8 ? "    实际的输出（按 UTF-8 解码）：\n" : "    实际的输出：\n";
        out += numbered(result.output, verdict.actualUtf8);
        out +=
            "    （· 是行末空格，\\n 是换行，\\r 是回车，\\t 是制表符，\\xNN 是无法解码的字节）\n";
    }
    // Where the output stopped says nothing when the run was stopped.
    bool outputLimit = verdict.cause == causeOutputLimit || verdict.cause == causeWaitsForKey ||
                       verdict.cause == causeNotStarted;
    if (!verdict.judged.empty()) {
        out += "    不符合：" + verdict.judged + "\n";
    } else if (result.output != expected && row.judge == nullptr && !outputLimit) {
        out += where(expected, result.output, verdict.actualUtf8);
    }
    return out + fileProblems(report, run);
}

std::string caseName(const cases::Case &row)
{
    return row.description.empty() ? row.name : row.description;
}

// The failed cases that share an explanation, in the order they ran.
struct Group {
    std::string cause;
    std::string text; // the explanation
    std::vector<const CaseRun *> runs;
};

std::vector<Group> groups(const Report &report)
{
    std::vector<Group> out;
    for (const CaseRun &run : report.runs) {
        if (run.verdict.passed) {
            continue;
        }
        std::string text = explanation(report, run);
        auto found = std::find_if(out.begin(), out.end(), [&](const Group &group) {
            return group.cause == run.verdict.cause && group.text == text;
        });
        if (found == out.end()) {
            out.push_back({run.verdict.cause, text, {}});
            found = out.end() - 1;
        }
        found->runs.push_back(&run);
    }
    return out;
}

// "3 个基本用例、2 个健壮用例"
std::string caseCount(const std::vector<const CaseRun *> &runs)
{
    size_t basic = 0;
    for (const CaseRun *run : runs) {
        basic += run->tier == cases::Tier::basic ? 1 : 0;
    }
    size_t robust = runs.size() - basic;
    std::string out;
    if (basic > 0) {
        out += count(basic) + " 个基本用例";
    }
    if (robust > 0) {
        out += (out.empty() ? "" : "、") + count(robust) + " 个健壮用例";
    }
    return out;
}

std::string causeHeading(const std::string &cause)
{
    return causeTitle(cause) + "（" + cause + "）";
}

void appendJsonString(std::string *out, const std::string &utf8)
{
    *out += '"';
    for (char c : utf8) {
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            *out += "\\\"";
            break;
        case '\\':
            *out += "\\\\";
            break;
        case '\n':
            *out += "\\n";
            break;
        case '\r':
            *out += "\\r";
            break;
        case '\t':
            *out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                char escaped[8];
                snprintf(escaped, sizeof escaped, "\\u%04x", u);
                *out += escaped;
            } else {
                *out += c;
            }
        }
    }
    *out += '"';
}

// A program's text in the JSON: UTF-8, its first and last bytes; *left is
// how many of its bytes were left out between them.
std::string jsonText(const std::string &bytes, bool utf8, size_t *left)
{
    std::string kept = cutBytes(bytes, utf8, jsonHead, jsonTail, left);
    if (*left == 0) {
        return outputAsUtf8(bytes);
    }
    size_t head = boundary(bytes, utf8, 0, jsonHead);
    return outputAsUtf8(kept.substr(0, head)) + outputAsUtf8(kept.substr(head));
}

std::string jsonHex(const std::string &bytes)
{
    size_t left = 0;
    std::string kept = cutBytes(bytes, false, jsonHexHead, jsonHexTail, &left);
    if (left == 0) {
        return hexBytes(kept);
    }
    size_t head = boundary(bytes, false, 0, jsonHexHead);
    return hexBytes(kept.substr(0, head)) + " ... " + hexBytes(kept.substr(head));
}

void appendJsonList(std::string *out, const std::vector<std::string> &utf8Items)
{
    *out += "[";
    for (size_t i = 0; i < utf8Items.size(); i++) {
        *out += i > 0 ? "," : "";
        appendJsonString(out, utf8Items[i]);
    }
    *out += "]";
}

// The top-level lists every report carries: the causes of the failed
// cases, the hints and the warnings.
void appendJsonLists(std::string *out, const Report &report)
{
    std::vector<std::string> causes;
    for (const Group &group : groups(report)) {
        if (std::find(causes.begin(), causes.end(), group.cause) == causes.end()) {
            causes.push_back(group.cause);
        }
    }
    *out += ",\"causes\":";
    appendJsonList(out, causes);
    *out += ",\"hints\":[";
    bool first = true;
    for (const Hint &hint : hintsFor(report)) {
        *out += first ? "{\"code\":" : ",{\"code\":";
        first = false;
        appendJsonString(out, hint.code);
        *out += ",\"text\":";
        appendJsonString(out, utf8Of(hint.text));
        *out += "}";
    }
    *out += "],\"warnings\":[";
    first = true;
    for (const SourceWarning &warning : report.hints.warnings) {
        *out += first ? "{\"code\":" : ",{\"code\":";
        first = false;
        appendJsonString(out, warning.code);
        *out += ",\"line\":" + std::to_string(warning.line) + ",\"message\":";
        appendJsonString(out, utf8Of(warning.message));
        *out += "}";
    }
    *out += "]";
}

} // namespace

// The run as the terminal shows it: each typed line after the prompt it
// answers. Where the run says at which output offset each line was typed
// (`places`, natively), that is where it goes; otherwise (all input given
// at once) the prompts are found in the output.
std::string sessionView(const std::string &output, const std::string &input, bool utf8,
                        const std::vector<long long> *places)
{
    std::string gbk;
    if (places == nullptr && utf8 && utf8ToGbk(output, &gbk)) {
        // Read as the Chinese it is, the prompts can be found.
        return sessionView(gbk, input, false, nullptr);
    }
    std::vector<std::string> typed;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) {
            typed.push_back(input.substr(start));
            break;
        }
        typed.push_back(input.substr(start, end + 1 - start));
        start = end + 1;
    }
    std::vector<size_t> ends;
    if (places != nullptr) {
        for (long long place : *places) {
            ends.push_back(std::min(static_cast<size_t>(std::max(place, 0LL)), output.size()));
        }
    } else {
        ends = promptEnds(output, typed.size());
    }
    std::string out;
    size_t from = 0;
    size_t next = 0;
    for (size_t end : ends) {
        if (next >= typed.size()) {
            break;
        }
        end = std::max(end, from);
        out += plain(output.substr(from, end - from), utf8);
        out += plain(typed[next++], false);
        from = end;
    }
    // Lines the program never read are not shown where it was watched.
    while (places == nullptr && next < typed.size()) {
        out += plain(typed[next++], false);
    }
    out += plain(output.substr(from), utf8);
    return out;
}

// A long session is cut like any output.
std::string session(const std::string &output, const std::string &input, bool utf8,
                    const std::vector<long long> *places)
{
    size_t left = 0;
    std::string source = cutBytes(output, utf8, sessionSource, 0, &left);
    std::string view = sessionView(source, input, utf8, places);
    if (left > 0) {
        view += "\n……（后面还有 " + count(left) + " 字节的输出，见下面实际的输出）……\n";
    }
    std::string out;
    for (std::string line :
         excerptLines(view, false, shownBlock, [](const std::string &piece) { return piece; })) {
        while (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        out += "        " + line + "\n";
    }
    return out;
}

int Report::exitStatus() const
{
    if (!built) {
        return 1;
    }
    for (const CaseRun &run : runs) {
        if (run.tier == cases::Tier::basic && !run.verdict.passed) {
            return 1;
        }
    }
    return 0;
}

std::string causeTitle(const std::string &cause)
{
    for (const Cause &entry : catalogue) {
        if (cause == entry.code) {
            return entry.title;
        }
    }
    return cause;
}

std::string explanation(const Report &report, const CaseRun &run)
{
    std::string expected = expectedConsole(*run.row, report.host);
    Context context{report, run, expected};
    const Cause &cause = causeOf(run.verdict.cause);
    return "    原因：" + cause.why(context) + "\n    改法：" + cause.fix(context) + "\n";
}

std::vector<Hint> hintsFor(const Report &report)
{
    std::vector<Hint> out;
    for (const HintRow &row : hintRows) {
        if (row.applies(report)) {
            out.push_back({row.code, row.text});
        }
    }
    return out;
}

std::string outputAsUtf8(const std::string &bytes)
{
    std::string whole;
    if (gbkToUtf8(bytes, &whole)) {
        return whole;
    }
    if (isMultibyteUtf8(bytes)) {
        return bytes;
    }
    std::string out;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t length = gbkCharLength(bytes, at);
        std::string decoded;
        if (gbkToUtf8(bytes.substr(at, length), &decoded)) {
            out += decoded;
        } else {
            out += "\xEF\xBF\xBD";
            length = 1;
        }
        at += length;
    }
    return out;
}

void printCase(Console &console, const Report &report, const CaseRun &run)
{
    const Verdict &verdict = run.verdict;
    console.text("  ");
    console.mark(verdict.passed);
    std::string line = " " + caseName(*run.row);
    if (!verdict.passed) {
        line += "  ―― " + causeHeading(verdict.cause);
    }
    console.text(line + "\n");
    for (const std::string &note : verdict.notes) {
        if (note == causeLineEnding) {
            console.text("      注：数据文件用 LF 换行（Linux 的文本模式）；Windows 的文本模式存 "
                         "CR LF。在 Linux 上这算通过（line-ending）。\n");
        }
    }
    (void)report;
}

void printFailures(Console &console, const Report &report)
{
    std::vector<Group> all = groups(report);
    std::string out;
    for (size_t g = 0; g < all.size(); g++) {
        const Group &group = all[g];
        out += "\n【" + causeHeading(group.cause) + "】" + caseCount(group.runs) + "：\n";
        std::string names;
        for (size_t i = 0; i < group.runs.size() && i < namedCases; i++) {
            names += (i > 0 ? "；" : "") + caseName(*group.runs[i]->row);
        }
        if (group.runs.size() > namedCases) {
            names += "……等 " + count(group.runs.size()) + " 个";
        }
        out += "    用例：" + names + "\n";
        if (g < detailedCauses) {
            out +=
                "  例：" + caseName(*group.runs[0]->row) + "\n" + details(report, *group.runs[0]);
        } else {
            out += "    （这些用例的详情见 --json）\n";
        }
        out += group.text;
    }
    std::vector<Hint> hints = hintsFor(report);
    if (!hints.empty()) {
        out += "\n";
    }
    for (const Hint &hint : hints) {
        out += hint.text + "\n";
    }
    console.text(out);
}

std::string buildMessage(const Report &report)
{
    // The compiler writes in the terminal's encoding: UTF-8 on a Linux
    // terminal, GBK on a Chinese Windows. Its lines are shown as GBK, the
    // checker's own texts, so that the cut marks read the same.
    bool utf8 = isMultibyteUtf8(report.buildOutput);
    auto show = [utf8](const std::string &piece) {
        std::string gbk;
        return !utf8 ? piece : utf8ToGbk(piece, &gbk) ? gbk : visibleUtf8(piece);
    };
    std::string out;
    for (const std::string &line : excerptLines(report.buildOutput, utf8, shownBuild, show)) {
        out += line.empty() || line.back() != '\n' ? line + "\n" : line;
    }
    return out;
}

void printBuildFailure(Console &console, const Report &report)
{
    console.text("编译失败，编译器的信息如下：\n" + buildMessage(report));
    for (const Hint &hint : hintsFor(report)) {
        console.text(hint.text + "\n");
    }
    console.text("\n结论：没有通过（编译失败）。\n");
}

void printSummary(Console &console, const Report &report)
{
    int passed[2] = {0, 0};
    int total[2] = {0, 0};
    for (const CaseRun &run : report.runs) {
        int tier = run.tier == cases::Tier::basic ? 0 : 1;
        total[tier]++;
        passed[tier] += run.verdict.passed;
    }
    std::string out = "\n基本：通过 " + integer(passed[0]) + "/" + integer(total[0]) +
                      "　健壮：通过 " + integer(passed[1]) + "/" + integer(total[1]) + "\n";
    if (report.exitStatus() == 0) {
        out += "结论：全部基本用例都通过了。";
        if (total[1] == 0) {
            out += "\n";
        } else if (passed[1] == total[1]) {
            out += "健壮用例也全部通过。\n";
        } else {
            out += "健壮用例是本项目对错误输入和文件故障的处理，只作参考。\n";
        }
    } else {
        out += "结论：没有通过，还有 " + integer(total[0] - passed[0]) + " 个基本用例不对。\n";
    }
    // The closing line: every cause, with its number of cases.
    std::vector<std::pair<std::string, size_t>> causes;
    for (const CaseRun &run : report.runs) {
        if (run.verdict.passed) {
            continue;
        }
        auto found = std::find_if(causes.begin(), causes.end(), [&](const auto &entry) {
            return entry.first == run.verdict.cause;
        });
        if (found == causes.end()) {
            causes.push_back({run.verdict.cause, 1});
        } else {
            found->second++;
        }
    }
    if (!causes.empty()) {
        out += "原因：";
        for (size_t i = 0; i < causes.size(); i++) {
            out += (i > 0 ? "；" : "") + causeHeading(causes[i].first) + " " +
                   count(causes[i].second) + " 个用例";
        }
        out += "\n";
    }
    console.text(out);
}

std::string jsonReport(const Report &report)
{
    std::string out = "{\"program\":";
    appendJsonString(&out, report.program);
    // How the runs were confined, and what that leaves open (null when
    // the sandbox confined them); left out of a report that ran nothing.
    if (!report.confinementCode.empty()) {
        out += ",\"confinement\":";
        appendJsonString(&out, report.confinementCode);
        out += ",\"confinement_notice\":";
        if (report.confinement.empty()) {
            out += "null";
        } else {
            appendJsonString(&out, utf8Of(report.confinement));
        }
        out += report.memoryCounted ? ",\"memory_counted\":true" : ",\"memory_counted\":false";
    }
    out += ",\"verdict\":";
    if (!report.built) {
        out += "\"build-error\",\"build_output\":";
        // The compiler writes in the terminal's encoding: UTF-8 on a Linux
        // terminal, the ANSI code page (GBK) on a Chinese Windows.
        std::string message = isMultibyteUtf8(report.buildOutput)
                                  ? report.buildOutput
                                  : outputAsUtf8(report.buildOutput);
        size_t left = 0;
        appendJsonString(&out, cutBytes(message, true, jsonHead, jsonTail, &left));
        out += ",\"build_output_cut\":" + count(left) + ",\"cases\":[]";
        appendJsonLists(&out, report);
        return out + "}\n";
    }
    out += report.exitStatus() == 0 ? "\"pass\"" : "\"fail\"";
    out += ",\"cases\":[";
    bool first = true;
    for (const CaseRun &run : report.runs) {
        const cases::Case &row = *run.row;
        const runner::Result &result = run.result;
        std::string expected = expectedConsole(row, report.host);
        out += first ? "{" : ",{";
        first = false;
        out += "\"name\":";
        appendJsonString(&out, row.name);
        out += ",\"tier\":";
        out += run.tier == cases::Tier::basic ? "\"basic\"" : "\"robust\"";
        out += ",\"description\":";
        appendJsonString(&out, utf8Of(row.description));
        out += std::string(",\"passed\":") + (run.verdict.passed ? "true" : "false");
        out += ",\"cause\":";
        if (run.verdict.passed) {
            out += "null";
        } else {
            appendJsonString(&out, run.verdict.cause);
        }
        size_t left = 0;
        out += ",\"expected\":";
        appendJsonString(&out, jsonText(expected, false, &left));
        out += ",\"actual\":";
        appendJsonString(&out, jsonText(result.output, run.verdict.actualUtf8, &left));
        out += ",\"actual_size\":" + count(result.output.size());
        out += ",\"actual_cut\":" + count(left);
        out += ",\"expected_hex\":";
        appendJsonString(&out, jsonHex(expected));
        out += ",\"actual_hex\":";
        appendJsonString(&out, jsonHex(result.output));
        out += ",\"session\":";
        size_t sessionLeft = 0;
        std::string view = sessionView(
            cutBytes(result.output, run.verdict.actualUtf8, sessionSource, 0, &sessionLeft),
            row.input, run.verdict.actualUtf8, result.waitingKnown ? &result.inputPlaces : nullptr);
        appendJsonString(&out, cutBytes(utf8Of(view), true, jsonHead, jsonTail, &left));
        out += ",\"notes\":";
        appendJsonList(&out, run.verdict.notes);
        out += ",\"status\":";
        out += result.timedOut || result.outputLimited ? std::string("null")
                                                       : integer(shownStatus(result, report.host));
        out += ",\"seconds\":" + fixed(result.seconds, 4);
        if (!run.verdict.passed) {
            out += ",\"message\":";
            appendJsonString(&out, utf8Of(explanation(report, run)));
        }
        out += "}";
    }
    out += "]";
    appendJsonLists(&out, report);
    return out + "}\n";
}

} // namespace selfcheck
