// A judge's test data taken as it is, given as a folder, a zip
// (zip_reader.h) or an FPS file (fps_reader.h), into exercise folders
// (exercise.h):
//
// - hustoj's data folder: NAME.in/NAME.out pairs run in name order;
//   "x[20].in" is worth 20 points, an unmarked case 10; an optional
//   judge.conf (KEY=VALUE lines) whose OJ_IGNORE_ESOL=0 asks for the exact
//   comparison (hustoj ignores spaces at line ends by default);
// - QingdaoU OnlineJudge's test cases: an "info" file (JSON) beside
//   1.in 1.out 2.in ..., numbered without gaps; compared as QingdaoU trims;
// - HydroOJ's data: input1.txt/output1.txt, or 1.in with 1.out or 1.ans,
//   or a1-2.in (subtask 1, case 2), with an optional config.yaml whose
//   time, memory and subtasks are read (min: all its cases, max: one,
//   sum: the score shared); without subtasks there, the aN-M names make
//   them; compared as Hydro's diff -BZ;
// - any of these as a zip: at its top, in its one folder or in testdata/;
// - QingdaoU's problem export (a zip of N/problem.json and N/testcase/):
//   each problem an exercise with its title, limits, OI scores and a C or
//   C++ answer as solution.cpp;
// - an FPS file: each item an exercise (its samples and tests, compared
//   exactly), its C or C++ solution as solution.cpp.
//
// A special judge cannot be taken: that exercise is left out, or with
// specialJudgeExact compared exactly.
//
// Judge data is UTF-8 (a BOM dropped, CR LF read as LF) or already GBK;
// texts are written as the case grammar's UTF-8 and judged as GBK. A
// character GBK lacks is named with its file and line, and that text is
// kept as its bytes.
#ifndef SELFCHECK_IMPORT_JUDGES_H
#define SELFCHECK_IMPORT_JUDGES_H

#include "console.h"

#include <string>
#include <vector>

namespace selfcheck {

struct Import {
    std::string format; // "hustoj", "qingdaou", "hydro", "fps"
    std::string name;   // the exercise's
    size_t cases = 0;
    std::vector<std::string> notes;    // what was converted or left out (GBK)
    std::vector<std::string> problems; // texts GBK cannot hold (GBK)
    std::string refused;               // why it was not written (GBK), or ""
};

struct ImportOptions {
    bool specialJudgeExact = false; // a special judge's problem compared exactly
};

// Reads the package and writes DIR/NAME for each exercise in it; false with
// one line (GBK) when it is no package this reads, or a damaged one.
bool importPackage(const std::string &package, const std::string &dir, std::vector<Import> *imports,
                   std::string *problem, const ImportOptions &options = {});

// True for a folder that holds a judge's data this reads, or a zip or XML
// file (a package to read).
bool isJudgePackage(const std::string &path);

// Handles "--import PACKAGE DIR [--spj-exact]"; false for other arguments.
bool importCall(int argc, char **argv, Console &console, int *status);

} // namespace selfcheck

#endif
