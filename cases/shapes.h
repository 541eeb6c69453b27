// Checks of outputs that are not the same from run to run: class_scan's
// random scores and address_demo's addresses. Each returns "" when the
// output has the program's shape, otherwise what is wrong, in Chinese, for
// the self-check's feedback and the suite's failure messages alike.
#ifndef CASES_SHAPES_H
#define CASES_SHAPES_H

#include "cases/case.h"

#include <string>
#include <vector>

namespace cases {

// Three classes of up to five students, each with a heading and a
// separator line; a class stops after its first score of 90 or more. The
// scores drawn are appended to *scores when it is given.
std::string classScanShape(const std::string &output, const std::string &newline,
                           std::vector<int> *scores);
// The same as a row's judge (scores not kept).
std::string classScanJudge(const std::string &output, const std::string &newline);

// Five lines, the second pair showing one and the same address in the
// runtime's %p form: msvcrt's eight upper-case hex digits when the console
// newline is CR LF (Windows), glibc's 0x and lower-case digits otherwise.
std::string addressDemoShape(const std::string &output, const std::string &newline);

} // namespace cases

#endif
