// Building a student's source the course's way: C++20 (or C for a .c
// file), GBK execution charset, the input charset the file is saved in, and
// the project's headers (datafiles/student.h, common/) on the include path.
#ifndef SELFCHECK_COMPILE_H
#define SELFCHECK_COMPILE_H

#include "report.h"

#include <string>
#include <vector>

namespace selfcheck {

enum class SourceEncoding { Utf8, Gbk };

// UTF-8 when the bytes are well-formed UTF-8 (plain ASCII included), GBK
// otherwise, as Dev-C++ and Notepad save "ANSI" on a Chinese Windows.
SourceEncoding detectEncoding(const std::string &source);

SourceHints findHints(const std::string &source);

struct Build {
    std::vector<std::string> command; // the compiler and its arguments
    bool ok = false;
    std::string output; // what the compiler printed
};

// The compiler command for source, writing the program to output; the
// include folder holds datafiles/ and common/.
std::vector<std::string> compileCommand(const std::string &source, const std::string &output,
                                        const std::string &includeDir, SourceEncoding encoding,
                                        bool windows);

// The command as one line a student can copy, with quotes where needed.
std::string commandLine(const std::vector<std::string> &command);

// Runs the command and collects its standard output and error.
Build runCompiler(const std::vector<std::string> &command);

} // namespace selfcheck

#endif
