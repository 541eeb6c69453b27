// Building a student's source the course's way: C++20 (or C for a .c
// file), GB18030 execution charset (GBK's bytes for every character GBK
// has), the input charset the file is saved in, and the project's headers
// (datafiles/student.h, common/) on the include path; and the habits in the
// source that behave differently, or fail, on the students' Windows.
#ifndef SELFCHECK_COMPILE_H
#define SELFCHECK_COMPILE_H

#include <string>
#include <vector>

namespace selfcheck {

enum class SourceEncoding { Utf8, Gbk };

// UTF-8 when the bytes are well-formed UTF-8 (plain ASCII included), GBK
// otherwise, as Dev-C++ and Notepad save "ANSI" on a Chinese Windows.
SourceEncoding detectEncoding(const std::string &source);

// One habit found in the source: its code (one of those of findHints), the
// line it is first on, and what it does on the students' Windows or in the
// self-check, with what to write instead (GBK, one line without "\n").
struct SourceWarning {
    std::string code;
    int line = 0;
    std::string message;
};

// The warning as the terminal shows it: 注意（第 N 行）：message
std::string warningLine(const SourceWarning &warning);

// Habits found in the student's source that explain some failures, and
// the warnings to show for them whatever the verdict. The codes:
// void-main, fflush-stdin, text-file-binary, scanf-s, gets, getch,
// system-pause, not-in-gbk. Code in comments is left out; the search is
// linear in the source's size.
struct SourceHints {
    bool voidMain = false;
    bool pause = false; // system("pause")
    bool getch = false; // getch(), _getch() or conio.h
    // From a Windows program's imports (exe_habits.h), getch above too:
    bool imported = false;                // the hints come from the program, not a source
    bool kbhit = false;                   // _kbhit()
    bool system = false;                  // system(), as system("pause") calls it
    std::vector<std::string> runtimeDlls; // a compiler's DLLs it needs beside it
    std::vector<SourceWarning> warnings;
};

SourceHints findHints(const std::string &source);

// The compiler command for source, writing the program to output; the
// include folder holds datafiles/ and common/.
std::vector<std::string> compileCommand(const std::string &source, const std::string &output,
                                        const std::string &includeDir, SourceEncoding encoding,
                                        bool windows);

// The command as one line a student can copy, with quotes where needed.
std::string commandLine(const std::vector<std::string> &command);

// Seconds a build of a source may take before the compiler, with every
// process it started, is stopped (in the Linux sandbox and on Windows).
const int buildTimeLimit = 120;

#ifdef _WIN32
struct Build {
    std::vector<std::string> command; // the compiler and its arguments
    bool ok = false;
    std::string output; // what the compiler printed, at most outputLimit bytes
};

// Runs the command in a Job Object and collects its standard output and
// error; at the time limit the job is ended and the output says so.
Build runCompiler(const std::vector<std::string> &command, int timeoutSeconds = buildTimeLimit);
#endif

} // namespace selfcheck

#endif
