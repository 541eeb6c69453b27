#include "compile.h"

#include "platform.h"
#include "text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace selfcheck {

SourceEncoding detectEncoding(const std::string &source)
{
    bool ascii = true;
    for (char c : source) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    return ascii || isMultibyteUtf8(source) ? SourceEncoding::Utf8 : SourceEncoding::Gbk;
}

namespace {

bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isGbkLead(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// A word (letters, digits, _), a string or character literal with its
// quotes, or any other single character (a GBK character of a GBK source
// counts as one), with the line it starts on.
struct Token {
    size_t begin = 0;
    size_t length = 0;
    int line = 1;
};

// The tokens of the source, comments and white space left out, in one pass
// over its bytes. A literal ends at its closing quote or at the end of its
// line; a GBK trail byte is never taken for a quote or a backslash.
std::vector<Token> tokenize(const std::string &text, bool gbk)
{
    std::vector<Token> tokens;
    int line = 1;
    size_t at = 0;
    size_t size = text.size();
    auto characterEnd = [&](size_t from) {
        return gbk && isGbkLead(text[from]) && from + 1 < size ? from + 2 : from + 1;
    };
    while (at < size) {
        char c = text[at];
        if (c == '\n') {
            line++;
            at++;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            at++;
        } else if (c == '/' && at + 1 < size && text[at + 1] == '/') {
            while (at < size && text[at] != '\n') {
                at++;
            }
        } else if (c == '/' && at + 1 < size && text[at + 1] == '*') {
            size_t close = text.find("*/", at + 2);
            size_t stop = close == std::string::npos ? size : close + 2;
            for (; at < stop; at++) {
                if (text[at] == '\n') {
                    line++;
                }
            }
        } else if (isWordCharacter(c)) {
            size_t begin = at;
            while (at < size && isWordCharacter(text[at])) {
                at++;
            }
            tokens.push_back({begin, at - begin, line});
        } else if (c == '"' || c == '\'') {
            size_t begin = at++;
            while (at < size && text[at] != c && text[at] != '\n') {
                at = text[at] == '\\' && at + 1 < size && text[at + 1] != '\n' ? at + 2
                                                                               : characterEnd(at);
            }
            if (at < size && text[at] == c) {
                at++;
            }
            tokens.push_back({begin, at - begin, line});
        } else {
            size_t begin = at;
            at = characterEnd(at);
            tokens.push_back({begin, at - begin, line});
        }
    }
    return tokens;
}

using Pattern = std::vector<const char *>;

// What a habit does, and how it is found: any of its patterns, each a run
// of tokens that starts with a word ("" stands for any string literal),
// with an extra test of the tokens matched where a pattern alone would say
// too much.
struct Habit {
    const char *code;
    std::vector<Pattern> patterns;
    bool (*accept)(const std::string &text, const std::vector<Token> &tokens, size_t first);
    const char *message;
};

std::string tokenText(const std::string &text, const Token &token)
{
    return text.substr(token.begin, token.length);
}

// fopen("....txt", mode) with a mode that writes in binary.
bool writesTextFileAsBinary(const std::string &text, const std::vector<Token> &tokens, size_t first)
{
    std::string name = tokenText(text, tokens[first + 2]);
    std::string mode = tokenText(text, tokens[first + 4]);
    bool writes = mode.find_first_of("wa") != std::string::npos;
    return endsWithNoCase(name, ".txt\"") && writes && mode.find('b') != std::string::npos;
}

// system("pause"), in any case, with a redirection too ("pause>nul").
bool runsPause(const std::string &text, const std::vector<Token> &tokens, size_t first)
{
    std::string command = tokenText(text, tokens[first + 2]);
    for (char &c : command) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return command.rfind("\"pause", 0) == 0 &&
           (command.size() == 7 || !isWordCharacter(command[6]));
}

const std::vector<Habit> &habits()
{
    static const std::vector<Habit> table = {
        {"void-main",
         {{"void", "main", "("}},
         nullptr,
         "main 要写成 int main()，并以 return 0; 结束。void main 不是标准 C/C++，g++ "
         "不接受它。"},
        {"fflush-stdin",
         {{"fflush", "(", "stdin", ")"}},
         nullptr,
         "fflush(stdin) 在 Linux 上什么也不做，在 Windows（msvcrt）上却丢掉已经输入、还没读的"
         "内容：自测和判题一次给出全部输入，后面的数就读不到了。删掉它，用 scanf 的返回值判断"
         "读到了没有。"},
        {"text-file-binary",
         {{"fopen", "(", "", ",", ""}},
         writesTextFileAsBinary,
         "文本文件用 \"wb\" 这样的二进制方式写：Windows 的文本方式把换行存成 CR LF（\\r\\n），"
         "二进制方式只存 LF，写出的文件和课程在 Windows 上写的不一样（Linux 上看不出差别）。"
         "文本文件用 \"w\" 打开。"},
        {"scanf-s",
         {{"scanf_s", "("}},
         nullptr,
         "scanf_s 只有微软的运行库（Visual Studio）有，g++ 和 MinGW 编译不了，读 %s、%c 时还要"
         "多给一个缓冲区长度。用 scanf。"},
        {"gets",
         {{"gets", "("}},
         nullptr,
         "gets 不知道缓冲区有多大，输入一长就写坏内存，C11 和 C++14 已经去掉了它：Linux 上 "
         "g++ -std=c++20 编译不了，MinGW 还能编译。用 fgets(s, sizeof s, stdin)，再去掉末尾的"
         "换行。"},
        {"getch",
         {{"getch", "("}, {"_getch", "("}, {"conio", ".", "h"}},
         nullptr,
         "getch() 和 conio.h 只有 Windows 有，Linux 上编译不了；在 Windows 上 getch() 等一次"
         "按键，不读自测和判题给的输入，每个用例都要等到超时。删掉它。"},
        {"system-pause",
         {{"system", "(", ""}},
         runsPause,
         "system(\"pause\") 在 Windows 上多输出一行“请按任意键继续. . .”并等一次按键，输出就"
         "和期望的不一样了；Linux 上没有 pause 这个命令。删掉它。"},
    };
    return table;
}

bool matchesAt(const std::string &text, const std::vector<Token> &tokens, size_t first,
               const Pattern &pattern)
{
    // Most tokens differ from a pattern in their first byte already.
    if (first + pattern.size() > tokens.size() || text[tokens[first].begin] != pattern[0][0]) {
        return false;
    }
    for (size_t i = 0; i < pattern.size(); i++) {
        const Token &token = tokens[first + i];
        if (pattern[i][0] == '\0') {
            if (text[token.begin] != '"') {
                return false;
            }
        } else if (text.compare(token.begin, token.length, pattern[i]) != 0) {
            return false;
        }
    }
    return true;
}

// The code point of the UTF-8 character at text[at], and its length.
unsigned codePointAt(const std::string &text, size_t at, size_t *length)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    *length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    *length = std::min(*length, text.size() - at);
    unsigned value = *length == 1 ? lead : lead & (0x7Fu >> *length);
    for (size_t i = 1; i < *length; i++) {
        value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
    }
    return value;
}

// The first character of a literal that GBK (code page 936) lacks, or that
// GB18030 stores with other bytes than code page 936 (the euro sign, 0x80
// there): U+XXXX, or "" when there is none.
std::string characterNotInGbk(const std::string &literal, bool gbk)
{
    std::string converted;
    if (gbk) {
        // Code page 936's own euro sign: a 0x80 that is no trail byte.
        for (size_t at = 0; at < literal.size(); at += gbkCharLength(literal, at)) {
            if (literal[at] == '\x80') {
                return "U+20AC";
            }
        }
        return "";
    }
    bool euro = literal.find("\xE2\x82\xAC") != std::string::npos;
    if (!euro && utf8ToGbk(literal, &converted)) {
        return "";
    }
    for (size_t at = 0, length = 1; at < literal.size(); at += length) {
        unsigned value = codePointAt(literal, at, &length);
        if (value >= 0x80 &&
            (value == 0x20AC || !utf8ToGbk(literal.substr(at, length), &converted))) {
            char name[16];
            snprintf(name, sizeof name, "U+%04X", value);
            return name;
        }
    }
    return "";
}

} // namespace

std::string warningLine(const SourceWarning &warning)
{
    return "注意（第 " + std::to_string(warning.line) + " 行）：" + warning.message;
}

SourceHints findHints(const std::string &source)
{
    bool gbk = detectEncoding(source) == SourceEncoding::Gbk;
    std::vector<Token> tokens = tokenize(source, gbk);
    SourceHints hints;
    for (const Habit &habit : habits()) {
        bool found = false;
        for (size_t at = 0; at < tokens.size() && !found; at++) {
            for (const Pattern &pattern : habit.patterns) {
                if (matchesAt(source, tokens, at, pattern) &&
                    (habit.accept == nullptr || habit.accept(source, tokens, at))) {
                    hints.warnings.push_back({habit.code, tokens[at].line, habit.message});
                    found = true;
                    break;
                }
            }
        }
        std::string code = habit.code;
        hints.voidMain = hints.voidMain || (found && code == "void-main");
        hints.pause = hints.pause || (found && code == "system-pause");
        hints.getch = hints.getch || (found && code == "getch");
    }
    for (const Token &token : tokens) {
        char quote = source[token.begin];
        if (quote != '"' && quote != '\'') {
            continue;
        }
        std::string character = characterNotInGbk(tokenText(source, token), gbk);
        if (character == "U+20AC") {
            hints.warnings.push_back(
                {"not-in-gbk", token.line,
                 "欧元符号 U+20AC 在代码页 936 里是 0x80，编译时却按 GB18030 存成 A2 E3，936 "
                 "代码页的控制台显示不对，和期望的输出也不一样。换成“EUR”这样的文字。"});
            break;
        }
        if (!character.empty()) {
            hints.warnings.push_back(
                {"not-in-gbk", token.line,
                 "字符 " + character +
                     " 不在 GBK（代码页 936）里：编译时按 GB18030 存成 4 个字节，936 代码页的控制台"
                     "显示成乱码，和期望的输出也不一样。换成 GBK 里有的字符。"});
            break;
        }
    }
    std::stable_sort(
        hints.warnings.begin(), hints.warnings.end(),
        [](const SourceWarning &a, const SourceWarning &b) { return a.line < b.line; });
    return hints;
}

std::vector<std::string> compileCommand(const std::string &source, const std::string &output,
                                        const std::string &includeDir, SourceEncoding encoding,
                                        bool windows)
{
    bool c = source.size() > 2 && source.compare(source.size() - 2, 2, ".c") == 0;
    std::vector<std::string> command = {c ? "gcc" : "g++", c ? "-std=c17" : "-std=c++20"};
    command.push_back(encoding == SourceEncoding::Gbk ? "-finput-charset=GBK"
                                                      : "-finput-charset=UTF-8");
    // GB18030 stores every character GBK has with GBK's bytes, and also has
    // the characters libstdc++'s own headers hold (<chrono>'s "\u00b5s"),
    // which GBK refuses: with it <bits/stdc++.h> builds.
    command.push_back("-fexec-charset=GB18030");
    command.push_back("-I" + includeDir);
    if (windows) {
        // As the course builds for Windows: msvcrt's own printf and scanf,
        // float rounding as on Linux, and no DLL of MinGW's needed.
        for (const char *flag : {"-msse2", "-mfpmath=sse", "-D__USE_MINGW_ANSI_STDIO=0", "-include",
                                 "stdio.h", "-static"}) {
            command.push_back(flag);
        }
    }
    command.push_back(source);
    command.push_back("-o");
    command.push_back(output);
    if (c) {
        command.push_back("-lm"); // sqrt
    }
    return command;
}

std::string commandLine(const std::vector<std::string> &command)
{
    std::string line;
    for (const std::string &word : command) {
        if (!line.empty()) {
            line += ' ';
        }
        // The characters cmd.exe or a POSIX shell gives a meaning.
        const char *special = kWindows ? " \t\"&|<>()^" : " \t\"'\\$`&|;<>()*?";
        bool quote = word.empty() || word.find_first_of(special) != std::string::npos;
        if (!quote) {
            line += word;
            continue;
        }
        line += '"';
        for (char c : word) {
            if (c == '"' || (!kWindows && (c == '\\' || c == '$' || c == '`'))) {
                line += '\\';
            }
            line += c;
        }
        line += '"';
    }
    return line;
}

#ifdef _WIN32

namespace {

// The compiler's messages kept: a template error can fill megabytes.
const size_t buildOutputLimit = 1u << 20;

// Appends what the pipe holds now, keeping at most the limit.
void drain(HANDLE pipe, std::string *output)
{
    char buffer[4096];
    DWORD available = 0;
    DWORD got = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
           ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        size_t room = buildOutputLimit - std::min(buildOutputLimit, output->size());
        output->append(buffer, std::min<size_t>(got, room));
    }
}

} // namespace

Build runCompiler(const std::vector<std::string> &command, int timeoutSeconds)
{
    Build build;
    build.command = command;
    std::string line = commandLine(command);
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        build.output = "CreatePipe failed";
        return build;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // g++ starts cc1plus, as and ld: the job holds them all, so that the
    // time limit ends every one of them.
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job == nullptr ||
        !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        if (job != nullptr) {
            CloseHandle(job);
        }
        build.output = "CreateJobObject failed";
        return build;
    }
    HANDLE nothing = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    std::vector<char> mutableLine(line.begin(), line.end());
    mutableLine.push_back('\0');
    BOOL started = CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    CloseHandle(nothing);
    if (!started) {
        CloseHandle(readEnd);
        CloseHandle(job);
        build.output = "没有找到编译器 " + command[0] + "（它要在 PATH 里）。";
        return build;
    }
    // Outside a job (where the system refuses one) the compiler itself is
    // still ended at the time limit.
    bool inJob = AssignProcessToJobObject(job, process.hProcess) != FALSE;
    ResumeThread(process.hThread);
    // The pipe is read while the compiler runs, so that it never blocks on
    // a full pipe, and the clock is looked at between reads.
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutSeconds) * 1000;
    bool timedOut = false;
    while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
        drain(readEnd, &build.output);
        if (GetTickCount64() >= deadline) {
            timedOut = true;
            TerminateJobObject(job, 1);
            if (!inJob) {
                TerminateProcess(process.hProcess, 1);
            }
            WaitForSingleObject(process.hProcess, 10000);
            break;
        }
    }
    // What the compiler left in the pipe; a process of the job still
    // holding its write end is ended first.
    TerminateJobObject(job, 1);
    drain(readEnd, &build.output);
    CloseHandle(readEnd);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(job);
    build.ok = code == 0 && !timedOut;
    if (timedOut) {
        build.output += "（编译超时，被停止）\n";
    }
    return build;
}

#endif

} // namespace selfcheck
