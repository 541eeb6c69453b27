// A teacher's own cases, kept as plain text files (UTF-8) in a folder and
// run beside the course's cases, and the cases of a teacher's exercise
// (exercise.h). The grammar of a case file:
//
//   program: month_grid         (with --cases: the course program)
//   description: 2023年1月：1日是星期日
//   tier: basic                 (or robust; basic when left out)
//   status: 0                   (the exit status; 0 when left out)
//   reads-no-input: yes         (the program must not read standard input)
//   windows-text-read: yes      (passes on Linux only as Windows' text mode
//                                reads CR LF: robust on Linux)
//   input-ends: no              (the input stays open after its lines, as a
//                                terminal's does; yes when left out)
//   course-seconds: 2.3         (the processor time of a model program on
//                                the case, from which its limit is taken)
//   judge: class_scan           (a named shape check instead of the exact
//                                output: class_scan or address_demo)
//   === input
//   2023 1
//   === output
//   ...
//   === before students.txt     (a file in the folder before the run)
//   === after students.txt      (a file expected afterwards)
//
// A file holds one case, named after the file, unless it has lines
// "=== case NAME": each starts a case of that name, whose key lines follow
// it up to its first block. Lines starting with "#" before a block are
// comments. A block runs to the next "===" line, or with "<<END" after its
// header to a line that is exactly "END" (for a text with "===" lines).
// After the header, the options:
//   -n        the last line has no newline
//   crlf      newlines stored as CR LF
//   hex       the block is bytes in hexadecimal ("65 00 0A")
//   dir, fifo, link TARGET   (before/after only) a folder, a named pipe or
//             a symbolic link instead of a file; the block stays empty
// Every line of a text block ends in a newline. The text is UTF-8 and is
// converted to the GBK the programs write; a hex block is taken as it is.
#ifndef SELFCHECK_TEACHER_CASES_H
#define SELFCHECK_TEACHER_CASES_H

#include "runner/runner.h"

#include <map>
#include <string>
#include <vector>

namespace selfcheck {

// What the teacher's rows are known by in every report.
inline constexpr const char *kTeacherPrefix = "teacher/";

bool isTeacherCase(const cases::Case &row);

// Reads every *.txt file of the folder, by program. False when a file is
// not a case (*problem says which and why, in GBK).
bool loadTeacherCases(const std::string &folder,
                      std::map<std::string, std::vector<cases::Case>> *cases, std::string *problem);

// The course's rows of the program followed by the teacher's.
std::vector<cases::Case>
withTeacherCases(const std::string &program,
                 const std::map<std::string, std::vector<cases::Case>> &teacher);

// Parses one file's text; the name is the case's name without the prefix.
bool parseTeacherCase(const std::string &text, const std::string &name, std::string *program,
                      cases::Case *row, std::string *problem);

// One case read from a case file.
struct ParsedCase {
    std::string program; // the program: key, if any
    cases::Case row;
    int line = 0;           // where the case starts
    bool hasOutput = false; // an "=== output" block was given
    bool hasDescription = false;
};

// Parses a case file of the grammar above: the cases, named after stem
// unless "=== case NAME" lines name them. *problem is "第 N 行：..." (GBK)
// when the text is not a case file.
bool parseCaseFile(const std::string &text, const std::string &stem, std::vector<ParsedCase> *cases,
                   std::string *problem);

// The shape checks a case may name, and the name of one (nullptr for a
// judge that has none).
cases::Judge judgeNamed(const std::string &name);
const char *nameOfJudge(cases::Judge judge);

} // namespace selfcheck

#endif
