#include "compile.h"

#include "text.h"

#include <initializer_list>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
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

// True when the tokens follow one another in text from `at` on, with any
// white space between them, and no identifier continues before the first
// token or after a token that ends in a letter.
bool tokensAt(const std::string &text, size_t at, std::initializer_list<const char *> tokens)
{
    if (at > 0 && isWordCharacter(text[at - 1])) {
        return false;
    }
    for (const char *token : tokens) {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
            at++;
        }
        std::string word = token;
        if (text.compare(at, word.size(), word) != 0) {
            return false;
        }
        at += word.size();
        if (isWordCharacter(word.back()) && at < text.size() && isWordCharacter(text[at])) {
            return false;
        }
    }
    return true;
}

bool foundAnywhere(const std::string &text, std::initializer_list<const char *> tokens)
{
    for (size_t at = 0; at < text.size(); at++) {
        if (tokensAt(text, at, tokens)) {
            return true;
        }
    }
    return false;
}

} // namespace

SourceHints findHints(const std::string &source)
{
    // Comments and strings are not told apart: a hint is only a hint.
    SourceHints hints;
    hints.voidMain = foundAnywhere(source, {"void", "main", "("});
    hints.pause = foundAnywhere(source, {"system", "(", "\"pause\"", ")"});
    hints.getch = foundAnywhere(source, {"getch", "("}) || foundAnywhere(source, {"_getch", "("});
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
    command.push_back("-fexec-charset=GBK");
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
        bool quote = word.empty() || word.find_first_of(" \t\"'\\$`&|;<>()*?") != std::string::npos;
#ifdef _WIN32
        quote = word.empty() || word.find_first_of(" \t\"&|<>()^") != std::string::npos;
#endif
        if (!quote) {
            line += word;
            continue;
        }
        line += '"';
        for (char c : word) {
#ifndef _WIN32
            if (c == '"' || c == '\\' || c == '$' || c == '`') {
                line += '\\';
            }
#else
            if (c == '"') {
                line += '\\';
            }
#endif
            line += c;
        }
        line += '"';
    }
    return line;
}

#ifdef _WIN32

Build runCompiler(const std::vector<std::string> &command)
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
    BOOL started = CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process);
    CloseHandle(writeEnd);
    CloseHandle(nothing);
    if (!started) {
        CloseHandle(readEnd);
        build.output = "没有找到编译器 " + command[0] + "（它要在 PATH 里）。";
        return build;
    }
    char buffer[4096];
    DWORD got;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        build.output.append(buffer, got);
    }
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    build.ok = code == 0;
    return build;
}

#else

Build runCompiler(const std::vector<std::string> &command)
{
    Build build;
    build.command = command;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        build.output = "pipe failed";
        return build;
    }
    std::vector<std::string> words = command;
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], 1);
        dup2(pipeEnds[1], 2);
        close(pipeEnds[1]);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        build.output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    build.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && build.output.empty()) {
        build.output = "没有找到编译器 " + command[0] + "。";
    }
    return build;
}

#endif

} // namespace selfcheck
