// The class check: a teacher's folder of students' versions, one subfolder
// per student, every program found built and checked in parallel, and the
// results written as class-report.csv and class-report.html.
//
//   selfcheck --class DIR [--out DIR] [--cases DIR]
#ifndef SELFCHECK_CLASS_MODE_H
#define SELFCHECK_CLASS_MODE_H

#include "console.h"
#include "platform.h"
#include "report.h"

#include <string>
#include <vector>

namespace selfcheck {

// One program of one student, and what its check found.
struct Submission {
    std::string program;
    std::string file;              // the path of the student's file
    std::string shown;             // its path in the student's folder, as shown (UTF-8)
    std::vector<cases::Case> rows; // the course's and the teacher's cases
    Report report;
};

struct Student {
    std::string folder;      // the folder's name as the file system holds it
    std::string name;        // the same as UTF-8 (a GBK name decoded)
    std::string id;          // 学号, from the folder's or the files' name or the roster
    std::string person;      // 姓名, the same way
    std::string participant; // Moodle's participant id
    int rosterRow = -1;      // the roster's row, -1 when none
    bool handedIn = true;    // false for a roster's student without a folder or file
    std::string notOnRoster; // why the roster has no row for the student (UTF-8)
    std::vector<Submission> submissions;
    std::vector<std::string> unmatched; // files that are no course program, and why (UTF-8)
    std::vector<std::string> notUsed;   // files of a program taken from another file, and why
    std::vector<std::string> skipped;   // programs this host cannot run (UTF-8)
    std::vector<std::string> refused;   // links and special files, not opened: name and why
    std::vector<std::string> missing;   // course programs the student lacks
};

// True when the arguments ask for the class check.
bool isClassCall(int argc, char **argv);
// Exit status 0 when the report was written, 2 for a usage error.
int classMain(int argc, char **argv, Console &console);

// The names of the files (not folders) in a folder, sorted.
std::vector<std::string> filesIn(const std::string &folder);
// Every entry of a folder, no link followed, sorted by name.
std::vector<std::pair<std::string, EntryKind>> folderEntries(const std::string &folder);

// A name from the file system as UTF-8: kept when it is UTF-8, decoded as
// GBK otherwise; a byte that decodes as neither becomes the text \xNN, so
// that names of different bytes stay different, and so does every control
// character but a newline and a tab (see visibleControls), so that none
// reaches a terminal or a page.
std::string nameAsUtf8(const std::string &bytes);

struct Scoring;
// The two reports, UTF-8: a row per student and exercise of the assignment
// (verdict missing for one not handed in).
std::string classCsv(const std::vector<Student> &students, const Scoring &scoring);
// strays: files in the class folder beside the students' folders; refused:
// the links and special files there, not opened (name and why, UTF-8).
std::string classHtml(const std::vector<Student> &students, const Scoring &scoring,
                      const std::vector<std::string> &strays, const std::string &title,
                      const std::string &notice, const std::vector<std::string> &refused = {},
                      const std::string &similarity = "");

// The class check's part of --help (GBK).
std::string classHelp();

// A cell of the CSV: quoted when it holds a comma, a quote or a line end,
// and led by a single quote when a spreadsheet would take it for a formula.
std::string csvCell(const std::string &text);

} // namespace selfcheck

#endif
