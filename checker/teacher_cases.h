// A teacher's own cases, kept as plain text files (UTF-8) in a folder and
// run beside the course's cases. Each file holds one case:
//
//   program: month_grid
//   description: 2023年1月：1日是星期日
//   tier: basic                 (or robust; basic when left out)
//   status: 0                   (the exit status; 0 when left out)
//   === input
//   2023 1
//   === output
//   ...
//   === before students.txt     (a file in the folder before the run)
//   === after students.txt      (a file expected afterwards)
//
// A block runs to the next "===" line; every line of it ends in a newline,
// except after a block header that ends in " -n". "crlf" after a file
// block's name stores its newlines as CR LF.
#ifndef SELFCHECK_TEACHER_CASES_H
#define SELFCHECK_TEACHER_CASES_H

#include "harness/core.h"

#include <map>
#include <string>
#include <vector>

namespace selfcheck {

// What the teacher's rows are known by in every report.
inline constexpr const char *kTeacherPrefix = "teacher/";

bool isTeacherCase(const harness::Case &row);

// Reads every *.txt file of the folder, by program. False when a file is
// not a case (*problem says which and why, in GBK).
bool loadTeacherCases(const std::string &folder,
                      std::map<std::string, std::vector<harness::Case>> *cases,
                      std::string *problem);

// The course's rows of the program followed by the teacher's.
std::vector<harness::Case>
withTeacherCases(const std::string &program,
                 const std::map<std::string, std::vector<harness::Case>> &teacher);

// Parses one file's text; the name is the case's name without the prefix.
bool parseTeacherCase(const std::string &text, const std::string &name, std::string *program,
                      harness::Case *row, std::string *problem);

} // namespace selfcheck

#endif
