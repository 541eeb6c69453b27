// The cases of every course program, shared by the test suite and the
// self-check.
#ifndef CASES_CASES_H
#define CASES_CASES_H

#include "cases/case.h"

#include <string>
#include <vector>

namespace cases {

// The cases of one program, or nullptr when no program has that name.
const std::vector<cases::Case> *casesFor(const std::string &program);

// Every program's name, topic by topic.
const std::vector<std::string> &allPrograms();

} // namespace cases

#endif
