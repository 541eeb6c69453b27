// The cases of every course program, shared by the test suite and the
// self-check.
#ifndef CASES_CASES_H
#define CASES_CASES_H

#include "cases/case.h"

#include <string>
#include <vector>

namespace cases {

// Every program's record, topic by topic, as ./run lists them.
const std::vector<Program> &programs();

// The record of one program, or nullptr when no program has that name.
const Program *programFor(const std::string &name);

// The cases of one program (its rows, then its rows of the data-file fault
// matrix), or nullptr when no program has that name.
const std::vector<cases::Case> *casesFor(const std::string &program);

// Every program's name, topic by topic.
const std::vector<std::string> &allPrograms();

// The course's text data files: a file that a program opens in text mode.
bool isCourseTextFile(const std::string &name);

// Whether a line of output asks for input in a way that one of the
// programs' PromptShapes describes.
bool hasCoursePromptShape(const std::string &line);

} // namespace cases

#endif
