// A teacher's own exercises: one folder per exercise, beside the course's
// 34 built-in examples. A folder holds exercise.txt and its cases (every
// other *.txt file, in the case grammar of teacher_cases.h):
//
//   name: sum_two                 (letters, digits, _ - .; the folder's name
//                                  when left out)
//   title: 输入两个整数，输出它们的和
//   time: 2                       (seconds a case may take; the checker's
//                                  own limit when left out)
//   memory: 64                    (MB of address space, Linux only; the
//                                  sandbox's 512 when left out)
//   file: data.txt text           (a data file the program reads or
//   file: data.bin binary          writes, and whether it is text)
//   compare: exact                (or one of a judge's rules, see Rule)
//   weight: CASE 20               (points of a case; 1 when left out)
//   subtask: 40 all CASE CASE ... (points when all the cases pass; "any":
//                                  when one does)
//
// A folder DIR given to --exercises holds such folders (or is one); a
// judge's data folder (import_judges.h) counts as one there too. An
// exercise named like a built-in example takes its place.
#ifndef SELFCHECK_EXERCISE_H
#define SELFCHECK_EXERCISE_H

#include "console.h"
#include "report.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace selfcheck {

// How a case's console output is compared.
enum class Rule {
    exact,           // byte for byte: the course's rule
    lineEndSpaces,   // spaces and tabs at line ends ignored (hustoj's IGNORE_ESOL)
    finalBlankLines, // blank lines at the end ignored (QingdaoU's trim)
    spacesAndBlanks, // both, and blank lines anywhere (Hydro's diff -BZ)
};
inline constexpr int kRuleCount = 4;
const char *ruleCode(Rule rule);  // "exact", "ignore-line-end-spaces", ...
std::string ruleTitle(Rule rule); // GBK
bool ruleNamed(const std::string &name, Rule *rule);

struct DataFile {
    std::string name;
    bool text = false;
};

// Cases scored together: the score when all of them pass (Hydro's "min"),
// or when any one does ("max").
struct Subtask {
    int score = 0;
    bool all = true;
    std::vector<std::string> cases;
};

struct Exercise {
    std::string name;
    std::string title;  // UTF-8
    std::string folder; // where it was read from; empty for a built-in one
    bool replacesBuiltin = false;
    int timeSeconds = 0;       // 0: the checker's limit
    long long memoryBytes = 0; // 0: the sandbox's limit
    std::vector<DataFile> files;
    bool filesGiven = false;
    Rule rule = Rule::exact;
    std::vector<cases::Case> rows;
    std::map<std::string, int> weights; // case name -> points
    std::vector<Subtask> subtasks;      // their cases' weights do not count
};

// Reads one exercise folder; false with one line (GBK) that names the file,
// the line and what is wrong.
bool loadExercise(const std::string &folder, Exercise *exercise, std::string *problem);

// Reads DIR (a folder of exercise folders, or one) into the set in use.
bool useExercises(const std::string &dir, std::string *problem);

// The exercises of the packages read that cannot be used: each "NAME：why"
// (GBK).
std::vector<std::string> exercisesLeftOut();

// The teacher's exercise of that name in use, or nullptr.
const Exercise *teacherExercise(const std::string &name);
// A built-in example or a teacher's exercise.
bool exerciseKnown(const std::string &name);
// The built-in examples (replaced ones included) then the teacher's own.
std::vector<std::string> exerciseNames();
// The cases of an exercise: a teacher's own, or the course's with the
// teacher's --cases.
std::vector<cases::Case>
exerciseRows(const std::string &name,
             const std::map<std::string, std::vector<cases::Case>> &teacher);
// Sets the exercise's limits and text files in the report before the runs.
void prepareExerciseReport(const std::string &name, Report *report);
// After the runs: a case whose output differs only in what the exercise's
// rule ignores passes, with the note "exact:CAUSE" of what the exact
// comparison found.
void applyExerciseRule(const std::string &name, Report *report);

// Whether each run would pass under each rule, exact first.
std::vector<std::array<bool, kRuleCount>> passesByRule(const Report &report);
// The report's lines on the exercise (origin, rule, score, the rules),
// GBK, for the terminal; and the same as JSON members to add.
std::string exerciseSummary(const std::string &name, const Report &report);
std::string exerciseJson(const std::string &name, const Report &report);
// The exercise's origin, as the report names it (GBK).
std::string exerciseOrigin(const std::string &name);

// The class check's table of the exercises (UTF-8 CSV): for each version
// its origin, its rule, and whether it passes under each rule.
struct Student;
std::string exerciseCsv(const std::vector<Student> &students);

// A block of a case file for the bytes (GBK text, or hex when they do not
// read back the same as text), header first ("=== input").
std::string blockFor(const std::string &header, const std::string &bytes);

// The case in the case grammar, from its "=== case NAME" line on; false
// with a line (GBK) when it cannot be written.
bool caseText(const cases::Case &row, std::string *text, std::string *problem);

// Writes the built-in example as the exercise folder DIR/NAME.
bool exportExercise(const std::string &name, const std::string &dir, std::string *problem);

// Handles "--export NAME DIR" and "--exercises DIR" alone (the list);
// false when the arguments are something else.
bool exerciseCall(int argc, char **argv, Console &console, int *status);

// The grammar, for --help (GBK).
std::string exerciseHelp();

} // namespace selfcheck

#endif
