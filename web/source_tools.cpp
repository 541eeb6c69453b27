// What the page does with a student's source before and after it compiles
// it, by the same code as the course's build and the self-check: the GBK
// literals of gbk_literals.cpp (the page's Clang stores literals as UTF-8)
// and the self-check's notes on habits that fail on the students' Windows
// (checker/compile.cpp). Built by emscripten with page_iconv.js as iconv.
//
// Both take a UTF-8 source and return a UTF-8 text that stays valid until
// the next call: course_literals "1" and the source with its literals in
// GBK, or "0" and the reason; course_warnings one line per note, as the
// self-check prints them.
#include "checker/compile.h"

#include <emscripten.h>
#include <string>

bool translateToGbkLiterals(const std::string &name, const std::string &text, std::string &result,
                            std::string &error);

namespace {
std::string answer;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char *course_literals(const char *name, const char *source)
{
    std::string result;
    std::string error;
    bool ok = translateToGbkLiterals(name, source, result, error);
    answer = ok ? "1" + result : "0" + error;
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char *course_warnings(const char *source)
{
    answer.clear();
    for (const selfcheck::SourceWarning &warning : selfcheck::findHints(source).warnings) {
        answer += selfcheck::warningLine(warning) + "\n";
    }
    return answer.c_str();
}
