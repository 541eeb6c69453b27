#include "report.h"

#include "checker/sandbox.h"
#include "text.h"

#include <csignal>
#include <cstdio>

namespace selfcheck {

namespace {

// Long outputs (an endless print loop) are shown in part.
const size_t shownLines = 40;

std::string integer(long long value)
{
    return std::to_string(value);
}

std::string fixed(double value, int decimals)
{
    char text[64];
    snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Splits a made-visible text (each line ends in "\n") into lines.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A block of numbered lines, indented under its heading.
std::string numbered(const std::string &visibleText)
{
    std::vector<std::string> all = lines(visibleText);
    if (all.empty()) {
        return "        （没有输出）\n";
    }
    std::string out;
    for (size_t i = 0; i < all.size() && i < shownLines; i++) {
        std::string label = integer(static_cast<long long>(i + 1));
        out += std::string(label.size() < 6 ? 6 - label.size() : 0, ' ') + label + " | " + all[i] +
               "\n";
    }
    if (all.size() > shownLines) {
        out += "        ……（还有 " + integer(static_cast<long long>(all.size() - shownLines)) +
               " 行）\n";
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

bool isPromptLine(const std::string &line)
{
    return line.find("请") != std::string::npos || line.find("是否") != std::string::npos ||
           line.find("输入") != std::string::npos ||
           (line.compare(0, 2, "第") == 0 && line.find("成绩") != std::string::npos);
}

// The places after each prompt where the program waits for input: right
// after a colon or question mark that ends a prompt, or after the newline
// that follows it.
std::vector<size_t> promptEnds(const std::string &output)
{
    std::vector<size_t> ends;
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
            if (isPromptLine(line)) {
                if (atLineEnd && end < output.size()) {
                    end = output.find('\n', end) + 1;
                }
                ends.push_back(end);
            }
        }
        at += length;
    }
    return ends;
}

// A few characters at the difference, made visible, for the one-line
// summary of where the texts part.
std::string snippet(const std::string &text, size_t at, bool utf8)
{
    if (at >= text.size()) {
        return "";
    }
    std::string part;
    size_t end = at;
    int characters = 0;
    while (end < text.size() && characters < 6 && text[end] != '\n') {
        end += utf8 ? 1 : gbkCharLength(text, end);
        characters++;
    }
    if (end < text.size() && text[end] == '\n' && characters < 6) {
        end++;
    }
    part = text.substr(at, end - at);
    std::string shown = utf8 ? visibleUtf8(part) : visibleGbk(part);
    if (!shown.empty() && shown.back() == '\n') {
        shown.pop_back();
    }
    return shown;
}

std::string where(const std::string &expected, const std::string &actual, bool actualUtf8)
{
    if (actualUtf8) {
        // The texts part at the first Chinese character: its bytes differ.
        size_t at = firstDifference(expected, actual);
        size_t line, column;
        lineAndColumn(expected, at, &line, &column);
        size_t actualLength = 1;
        while (at + actualLength < actual.size() &&
               (static_cast<unsigned char>(actual[at + actualLength]) & 0xC0) == 0x80) {
            actualLength++;
        }
        return "    第一处不同：第" + integer(static_cast<long long>(line)) + "行第" +
               integer(static_cast<long long>(column)) + "个字符“" +
               expected.substr(at, gbkCharLength(expected, at)) + "”，期望 GBK 的字节 " +
               hexBytes(expected.substr(at, gbkCharLength(expected, at))) +
               "，实际是 UTF-8 的字节 " + hexBytes(actual.substr(at, actualLength)) + "\n";
    }
    size_t at = firstDifference(expected, actual);
    size_t line, column;
    lineAndColumn(expected, at, &line, &column);
    std::string out = "    第一处不同：第" + integer(static_cast<long long>(line)) + "行第" +
                      integer(static_cast<long long>(column)) + "个字符，";
    if (at >= expected.size()) {
        out += "期望的输出到此结束，实际多出“" + snippet(actual, at, actualUtf8) + "”";
    } else if (at >= actual.size()) {
        out += "期望“" + snippet(expected, at, false) + "”，实际的输出到此结束";
    } else {
        out += "期望“" + snippet(expected, at, false) + "”，实际“" +
               snippet(actual, at, actualUtf8) + "”";
    }
    return out + "\n";
}

long long shownStatus(const harness::Result &result, const Host &host)
{
    if (host.windows) {
        return static_cast<long long>(static_cast<unsigned>(result.status));
    }
    return result.status;
}

std::string crashName(const harness::Result &result, const Host &host)
{
    if (host.windows) {
        unsigned code = static_cast<unsigned>(result.status);
        char hex[16];
        snprintf(hex, sizeof hex, "0x%08X", code);
        std::string codes = std::string(hex) + "，退出代码 " + std::to_string(code);
        switch (code) {
        case 0xC0000005u:
            return "访问违例（access violation，" + codes + "，相当于段错误）";
        case 0xC0000094u:
            return "整数除以零（division by zero，" + codes + "）";
        case 0xC0000095u:
            return "整数除法溢出（" + codes + "）";
        case 0xC00000FDu:
            return "栈溢出（stack overflow，" + codes + "）";
        case 0xC0000409u:
            return "程序中止（abort，" + codes + "）";
        case 0xC000001Du:
            return "非法指令（" + codes + "）";
        default:
            return "异常（" + codes + "）";
        }
    }
    std::string code = "，信号 " + std::to_string(result.signal) + "，退出状态 " +
                       std::to_string(128 + result.signal);
#ifndef _WIN32
    switch (result.signal) {
    case SIGSEGV:
        return "段错误（SIGSEGV" + code + "）";
    case SIGFPE:
        return "算术异常（SIGFPE" + code + "，通常是整数除以零）";
    case SIGABRT:
        return "程序中止（abort，SIGABRT" + code + "）";
    case SIGBUS:
        return "总线错误（SIGBUS" + code + "）";
    case SIGILL:
        return "非法指令（SIGILL" + code + "）";
    case SIGXFSZ:
        return "写的文件超过了大小限制（SIGXFSZ" + code + "）";
    case SIGXCPU:
        return "CPU 时间超过了限制（SIGXCPU" + code + "）";
    case SIGKILL:
        return "被系统终止（SIGKILL" + code + "，可能是内存用得太多）";
    default:
        break;
    }
#endif
    return "被信号终止（" + code.substr(3) + "）";
}

std::string crashFix(const harness::Result &result, const Host &host)
{
    unsigned code = static_cast<unsigned>(result.status);
    bool division = code == 0xC0000094u || code == 0xC0000095u;
    bool memory = code == 0xC0000005u;
#ifndef _WIN32
    if (!host.windows) {
        division = result.signal == SIGFPE;
        memory = result.signal == SIGSEGV || result.signal == SIGBUS;
    }
#endif
    if (division) {
        return "做除法或取余（/、%）之前先判断除数是不是 0；整数除以 0 会让程序崩溃。";
    }
    if (memory) {
        return "检查数组下标是否越界、指针是否为空或没有初始化、scanf 的变量前是否漏了 &、"
               "递归是否有结束条件。";
    }
    if (host.windows && code == 0xC00000FDu) {
        return "递归没有结束条件，或局部数组太大。";
    }
    return "程序异常结束：检查数组下标、指针和除数。";
}

int spaceCount(const std::string &text)
{
    int count = 0;
    for (char c : text) {
        count += c == ' ';
    }
    return count;
}

// The cause in words and what to change.
std::string explanation(const Report &report, const CaseRun &run)
{
    const harness::Case &row = *run.row;
    const harness::Result &result = run.result;
    const std::string &cause = run.verdict.cause;
    std::string expected = expectedConsole(row, report.host);
    std::string why;
    std::string fix;
    if (cause == causeTrailingSpace) {
        bool missing = spaceCount(expected) > spaceCount(result.output);
        why = missing ? "行末少了空格。" : "行末多了空格。";
        why += "看上去一样的两行，差别只在行末看不见的空格（上面用 · 标出）。";
        fix = "本课程用 \"%d \" 输出一行数字：每个数后面都跟一个空格，最后一个也一样，"
              "然后才换行。按期望的输出改 printf 的格式串。";
    } else if (cause == causeLineEnding) {
        bool crlf = result.output.find("\r\n") != std::string::npos &&
                    expected.find("\r\n") == std::string::npos;
        why = crlf ? "换行符不对：你的程序输出 CR LF（\\r\\n），期望的是 LF（\\n）。"
                   : "换行符不对：你的程序输出 LF（\\n），期望的是 CR LF（\\r\\n）。";
        fix = "换行只写 \\n，不要自己写 \\r\\n：文本模式会在 Windows 上自动换成 CR LF。";
    } else if (cause == causeFinalNewline) {
        bool missing = expected.size() > result.output.size();
        why = missing ? "最后少了换行：最后一行输出后面也要换行。"
                      : "最后多了换行：输出末尾有多余的空行。";
        fix = missing ? "在最后一个 printf 的格式串末尾加上 \\n（或用 puts 输出这一行）。"
                      : "去掉最后多输出的 \\n（puts 自己会换行，不要再加 \\n）。";
    } else if (cause == causePromptNewline) {
        why = "提示语后面换了行：输入应该跟在提示的同一行。";
        fix = "提示语用 printf 输出，末尾不带 \\n；puts 会自动换行，不要用它输出提示。";
    } else if (cause == causeEncodingUtf8) {
        why = "输出是 UTF-8 编码，不是 GBK：程序编译时没有设置 GBK 执行字符集，"
              "中文在代码页 936 的控制台上会显示成乱码。";
        fix = "g++/MinGW：编译命令加上 -fexec-charset=GBK（源文件是 UTF-8 时再加 "
              "-finput-charset=UTF-8）。Visual Studio：项目属性 → C/C++ → 命令行 → 其他选项 "
              "加 /source-charset:utf-8 /execution-charset:.936。Dev-C++：工具 → 编译选项 → "
              "“编译时加入以下命令”加 -fexec-charset=GBK，或把源文件另存为 ANSI 编码。";
    } else if (cause == causePunctuationWidth) {
        why = "全角/半角不对：有的符号或数字该用全角却用了半角，或者反过来。";
        fix = "照期望的输出抄提示语：中文的冒号、逗号、感叹号、括号是全角（：，！（）），"
              "数字是半角（123）。";
    } else if (cause == causeExitStatus) {
        why = "输出正确，但退出状态不对：期望 " + integer(row.status) + "，实际 " +
              integer(shownStatus(result, report.host)) + "。";
        fix = row.status == 0
                  ? "main 要以 return 0; 结束（int main，不是 void main）。"
                  : "打不开文件时要 return 1;（期望的退出状态是 " + integer(row.status) + "）。";
    } else if (cause == causeCrash) {
        why = "程序崩溃：" + crashName(result, report.host) + "。";
        fix = crashFix(result, report.host);
    } else if (cause == causeTimeoutWaitingInput) {
        why = "超时：全部输入都已读完，程序却在 " + std::to_string(report.timeLimit) +
              " 秒内没有结束。它在等永远不会来的输入，或者在输入结束后不停地重新询问。"
              "（程序被停下时还留在缓冲区里的输出看不到。）";
        fix = "检查 scanf 的返回值：读到输入结束（返回 EOF）或读取失败时要结束循环，"
              "不要一直重问。";
        if (report.hints.pause || report.hints.getch) {
            fix += "你的源文件末尾有 system(\"pause\") 或 getch()：它们等一次按键，自测里"
                   "没有人按键。删掉它们（想让窗口停住，请在 IDE 里设置，或在命令行里运行）。";
        }
    } else if (cause == causeTimeoutRunning) {
        why = "超时：程序在 " + std::to_string(report.timeLimit) + " 秒内没有结束，" +
              (row.input.empty() ? std::string("这个用例没有输入，") : "输入还没读完，") +
              "很可能是死循环。";
        fix = "检查循环条件和循环变量的更新：每次循环都要朝结束条件前进。";
    } else if (cause == causeOutputLimit) {
        why = "输出太多（超过 1 MB），程序被停止了：很可能是死循环里的 printf。";
        fix = "检查输出所在循环的结束条件。";
    } else if (cause == sandbox::kMemoryLimit) {
        why = "内存超限：程序要的内存超过了自测给的上限（512 MB），被停止了。"
              "很可能是循环里一直在 malloc/new，或者数组开得太大。";
        fix = "本课程的程序只用很小的固定数组；检查分配内存的循环能否结束，"
              "用完的内存要 free/delete。";
    } else if (cause == sandbox::kProcessLimit) {
        why = "进程数超限：程序启动了太多进程（例如循环里调用 fork 或 system），被停止了。";
        fix = "本课程的程序不需要启动别的程序：删掉 fork、system 之类的调用。";
    } else if (cause == sandbox::kFileLimit) {
        why = "文件大小超限：程序写的文件超过了自测给的上限（64 MB），被停止了。"
              "很可能是写文件的循环没有结束。";
        fix = "检查写文件的循环的结束条件；本课程的数据文件都只有几十个字节。";
    } else if (cause == causeFiles) {
        why = "数据文件不对（见上）。";
        fix = "按期望的文件名和内容写文件；文本文件用 \"w\"/\"r\" 打开，二进制文件用 "
              "\"wb\"/\"rb\"；写完要 fclose。";
    } else {
        why = "输出和期望的不同。";
        fix = "对照上面第一处不同的位置修改。";
    }
    if ((report.hints.pause || report.hints.getch) && cause != causeTimeoutWaitingInput) {
        fix += "另外，源文件里的 system(\"pause\") 或 getch() 在自测里没有用处：它会多输出"
               "一行“请按任意键继续”，或一直等一次按键。建议删掉。";
    }
    return "    原因：" + why + "\n    改法：" + fix + "\n";
}

std::string fileProblems(const Report &report, const CaseRun &run)
{
    std::string out;
    for (const FileProblem &problem : run.verdict.files) {
        std::string name = problem.name;
        switch (problem.kind) {
        case FileProblem::Missing:
            out += "    文件 " + name + "：没有生成（期望 " +
                   integer(static_cast<long long>(problem.expected.size())) + " 字节）\n";
            break;
        case FileProblem::Extra:
            out += "    文件 " + name + "：不该有（" +
                   integer(static_cast<long long>(problem.actual.size())) + " 字节）\n";
            break;
        case FileProblem::OtherKind:
            out += "    " + name + "：期望和实际不是同一种（文件/文件夹）\n";
            break;
        case FileProblem::Different: {
            out += "    文件 " + name + "：期望 " +
                   integer(static_cast<long long>(problem.expected.size())) + " 字节，实际 " +
                   integer(static_cast<long long>(problem.actual.size())) + " 字节；";
            char offset[32];
            snprintf(offset, sizeof offset, "0x%llX",
                     static_cast<unsigned long long>(problem.offset));
            out += "第一处不同在偏移 " + std::string(offset) + "（第 " +
                   integer(static_cast<long long>(problem.offset + 1)) + " 个字节）：";
            auto byteAt = [](const std::string &bytes, size_t at) {
                return at < bytes.size() ? hexBytes(bytes.substr(at, 1)) : std::string("（结束）");
            };
            out += "期望 " + byteAt(problem.expected, problem.offset) + "，实际 " +
                   byteAt(problem.actual, problem.offset) + "\n";
            bool text = name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
            if (text) {
                out += "      期望的内容：\n" + numbered(visibleGbk(problem.expected));
                out += "      实际的内容：\n" + numbered(visibleGbk(problem.actual));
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

std::string gbkText(const std::string &gbk)
{
    std::string utf8;
    gbkToUtf8(gbk, &utf8);
    return utf8;
}

} // namespace

// The run as the terminal shows it: each typed line after the prompt it
// answers. All input is given at once, so this is where it belongs, not
// where it was seen.
std::string session(const std::string &output, const std::string &input, bool utf8)
{
    std::string gbk;
    if (utf8 && utf8ToGbk(output, &gbk)) {
        // Read as the Chinese it is, the prompts can be found.
        return session(gbk, input, false);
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
    std::vector<size_t> ends = promptEnds(output);
    std::string out;
    size_t from = 0;
    size_t next = 0;
    for (size_t end : ends) {
        if (next >= typed.size()) {
            break;
        }
        out += plain(output.substr(from, end - from), utf8);
        out += plain(typed[next++], false);
        from = end;
    }
    while (next < typed.size()) {
        out += plain(typed[next++], false);
    }
    out += plain(output.substr(from), utf8);
    std::string indented = "        ";
    for (char c : out) {
        indented += c;
        if (c == '\n') {
            indented += "        ";
        }
    }
    while (!indented.empty() && indented.back() == ' ') {
        indented.pop_back();
    }
    if (!indented.empty() && indented.back() != '\n') {
        indented += "\n";
    }
    return indented;
}

int Report::exitStatus() const
{
    if (!built) {
        return 1;
    }
    for (const CaseRun &run : runs) {
        if (run.tier == harness::Tier::basic && !run.verdict.passed) {
            return 1;
        }
    }
    return 0;
}

std::string causeTitle(const std::string &cause)
{
    const std::pair<const char *, const char *> titles[] = {
        {causeTrailingSpace, "行末空格"},
        {causeLineEnding, "换行符"},
        {causeFinalNewline, "最后的换行"},
        {causePromptNewline, "提示后换行"},
        {causeEncodingUtf8, "编码是 UTF-8，不是 GBK"},
        {causePunctuationWidth, "全角/半角"},
        {causeExitStatus, "退出状态"},
        {causeCrash, "程序崩溃"},
        {causeTimeoutWaitingInput, "超时：在等输入"},
        {causeTimeoutRunning, "超时：一直在运行"},
        {causeOutputLimit, "输出太多"},
        {causeFiles, "数据文件"},
        {causeOutput, "输出不同"},
        {sandbox::kMemoryLimit, "内存超限"},
        {sandbox::kProcessLimit, "进程数超限"},
        {sandbox::kFileLimit, "文件大小超限"},
    };
    for (const auto &[code, title] : titles) {
        if (cause == code) {
            return title;
        }
    }
    return cause;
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
    const harness::Case &row = *run.row;
    const Verdict &verdict = run.verdict;
    console.text("  ");
    console.mark(verdict.passed);
    std::string line = " " + (row.description.empty() ? row.name : row.description);
    if (!verdict.passed) {
        line += "  ―― " + causeTitle(verdict.cause) + "（" + verdict.cause + "）";
    }
    console.text(line + "\n");
    for (const std::string &note : verdict.notes) {
        if (note == causeLineEnding) {
            console.text("      注：数据文件用 LF 换行（Linux 的文本模式）；Windows 的文本模式存 "
                         "CR LF。在 Linux 上这算通过（line-ending）。\n");
        }
    }
    if (verdict.passed) {
        return;
    }
    const harness::Result &result = run.result;
    std::string expected = expectedConsole(row, report.host);
    std::string out;
    out += "    输入（一次全部给出）：";
    out +=
        row.input.empty() ? std::string("（没有输入）\n") : "\n" + numbered(visibleGbk(row.input));
    out += "    你的程序的会话（输入放在它回答的提示之后）：\n";
    out += session(result.output, row.input, verdict.actualUtf8);
    if (row.judge == nullptr && result.output == expected) {
        out += "    输出和期望的一样。\n";
    } else {
        out += row.judge != nullptr ? "    期望的输出（一个例子，随机的部分每次不同）：\n"
                                    : "    期望的输出：\n";
        out += numbered(visibleGbk(expected));
        out += verdict.actualUtf8 ? "    实际的输出（按 UTF-8 解码）：\n" : "    实际的输出：\n";
        out +=
            numbered(verdict.actualUtf8 ? visibleUtf8(result.output) : visibleGbk(result.output));
        out += "    （· 是行末空格，\\n 是换行，\\r 是回车，\\t 是制表符，\\xNN "
               "是无法解码的字节）\n";
    }
    if (!verdict.judged.empty()) {
        out += "    不符合：" + verdict.judged + "\n";
    } else if (verdict.cause == causeExitStatus || verdict.cause == causeFiles ||
               verdict.cause == causeCrash || verdict.cause == causeTimeoutRunning ||
               verdict.cause == causeTimeoutWaitingInput || verdict.cause == causeOutputLimit ||
               verdict.cause == sandbox::kMemoryLimit || verdict.cause == sandbox::kProcessLimit ||
               verdict.cause == sandbox::kFileLimit) {
        if (result.output != expected && row.judge == nullptr &&
            verdict.cause != causeOutputLimit) {
            out += where(expected, result.output, verdict.actualUtf8);
        }
    } else if (result.output != expected) {
        out += where(expected, result.output, verdict.actualUtf8);
    }
    out += fileProblems(report, run);
    out += explanation(report, run);
    console.text(out);
}

void printSummary(Console &console, const Report &report)
{
    int passed[2] = {0, 0};
    int total[2] = {0, 0};
    for (const CaseRun &run : report.runs) {
        int tier = run.tier == harness::Tier::basic ? 0 : 1;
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
            appendJsonString(&out, gbkText(report.confinement));
        }
        out += report.memoryCounted ? ",\"memory_counted\":true" : ",\"memory_counted\":false";
    }
    out += ",\"verdict\":";
    if (!report.built) {
        out += "\"build-error\",\"build_output\":";
        // The compiler writes in the terminal's encoding: UTF-8 on a Linux
        // terminal, the ANSI code page (GBK) on a Chinese Windows.
        appendJsonString(&out, isMultibyteUtf8(report.buildOutput)
                                   ? report.buildOutput
                                   : outputAsUtf8(report.buildOutput));
        out += ",\"cases\":[]}\n";
        return out;
    }
    out += report.exitStatus() == 0 ? "\"pass\"" : "\"fail\"";
    out += ",\"cases\":[";
    bool first = true;
    for (const CaseRun &run : report.runs) {
        const harness::Case &row = *run.row;
        const harness::Result &result = run.result;
        std::string expected = expectedConsole(row, report.host);
        out += first ? "{" : ",{";
        first = false;
        out += "\"name\":";
        appendJsonString(&out, row.name);
        out += ",\"tier\":";
        out += run.tier == harness::Tier::basic ? "\"basic\"" : "\"robust\"";
        out += ",\"description\":";
        appendJsonString(&out, gbkText(row.description));
        out += std::string(",\"passed\":") + (run.verdict.passed ? "true" : "false");
        out += ",\"cause\":";
        if (run.verdict.passed) {
            out += "null";
        } else {
            appendJsonString(&out, run.verdict.cause);
        }
        out += ",\"expected\":";
        appendJsonString(&out, outputAsUtf8(expected));
        out += ",\"actual\":";
        appendJsonString(&out, outputAsUtf8(result.output));
        out += ",\"expected_hex\":";
        appendJsonString(&out, hexBytes(expected));
        out += ",\"actual_hex\":";
        appendJsonString(&out, hexBytes(result.output));
        out += ",\"notes\":[";
        for (size_t i = 0; i < run.verdict.notes.size(); i++) {
            out += i > 0 ? "," : "";
            appendJsonString(&out, run.verdict.notes[i]);
        }
        out += "],\"status\":";
        out += result.timedOut || result.outputLimited ? std::string("null")
                                                       : integer(shownStatus(result, report.host));
        out += ",\"seconds\":" + fixed(result.seconds, 4);
        if (!run.verdict.passed) {
            out += ",\"message\":";
            appendJsonString(&out, gbkText(explanation(report, run)));
        }
        out += "}";
    }
    out += "]}\n";
    return out;
}

} // namespace selfcheck
