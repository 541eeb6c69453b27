// The class check's submissions as they arrive: which file of which
// student is which program, and who the student is.
//
// The class folder is read as a list of entries, each a student's folder
// (or "" for a file beside them), a path inside it and the file on disk;
// an unpacked archive can give the same list. From the entries:
//
// - A student's folder is walked into its subfolders (作业3/sign_check.cpp),
//   at most kScanDepth deep and kScanFiles files, no link followed.
// - A file NAME.cpp / NAME.c (NAME.exe for selfcheck.exe) is the program
//   NAME when its name, letters compared without case and copy suffixes
//   dropped (" (1)", "(2)", " - 副本", " - Copy", "副本"), is an exercise's.
// - A source of another name in a project's folder (NAME.dev of Dev-C++,
//   NAME.vcxproj beside it or NAME.sln in the folder above, of Visual
//   Studio) is the program NAME.
// - With --as NAME every source is NAME, whatever its name.
// - A file beside the students' folders named 学号_姓名_程序名.cpp (as a
//   chat group collects them) is that student's program.
// - Two files of one student for one program: the source before a built
//   program, then the newest (modification time), then the name without a
//   copy suffix, then the shorter path; the others are listed as not used,
//   with the reason.
//
// A folder's name tells the student: Moodle's "张三_12345_assignsubmission_file"
// (name and participant id; "Participant 12345_..." under blind marking),
// "学号_姓名" or "姓名_学号", else the name alone. A roster (--roster) maps
// them to 学号 and 姓名 and lists who handed in nothing.
#ifndef SELFCHECK_SUBMISSIONS_H
#define SELFCHECK_SUBMISSIONS_H

#include "class_mode.h"

#include <string>
#include <vector>

namespace selfcheck {

inline constexpr int kScanDepth = 4;       // folders below a student's own
inline constexpr size_t kScanFiles = 2000; // entries read of one student

// One file (or refused entry) of the class.
struct ScanEntry {
    std::string student;  // the student's folder as the file system holds it; "" beside them
    std::string relative; // the path inside it, '/' between folders
    std::string path;     // the file on disk
    EntryKind kind = EntryKind::file;
    long long modified = 0; // seconds since 1970
};

// The entries of a class folder: every file of every student's folder and
// the files beside them. The report files of the checker and the folder
// `skip` (the reports' own, absolute) are left out.
std::vector<ScanEntry> scanClass(const std::string &folder, const std::string &skip);

// A class handed in as one zip (Moodle's download; one made on Chinese
// Windows, whose names are GBK without the UTF-8 flag): its files written
// under `into`, read as zip_reader.h reads a zip (nothing outside the
// folder, no link, bounded in size and count, a damaged or encrypted entry
// named). *classFolder is `into`, or the one folder that holds everything
// there when the zip has a folder of folders at its top. False with one
// line (GBK).
bool unpackClassZip(const std::string &zip, const std::string &into, std::string *classFolder,
                    std::string *problem);

// The report files the checker writes into a class folder.
bool isReportFile(const std::string &name);

// The program name in a file's stem, letters in lower case and copy
// suffixes dropped: "Sign_Check (1)" -> "sign_check"; *suffixed tells
// whether a suffix was dropped.
std::string programStem(const std::string &stem, bool *suffixed = nullptr);

struct MatchOptions {
    std::vector<std::string> programs; // the assignment's programs, or every one known
    std::string as;                    // --as: every source is this program
};

// The students of the entries, their submissions chosen; strays: the
// files beside the students' folders that are no 学号_姓名_程序名 file;
// refused: the links and special files there (UTF-8, with the reason).
std::vector<Student> matchStudents(const std::vector<ScanEntry> &entries,
                                   const MatchOptions &options, std::vector<std::string> *strays,
                                   std::vector<std::string> *refused);

// A roster: the students who should hand in, from a CSV with the columns
// 学号 and 姓名, or Moodle's grading worksheet (Identifier, Full name, ...).
struct Roster {
    bool moodle = false;
    std::vector<std::string> header;            // the columns as read
    std::vector<std::vector<std::string>> rows; // the rows as read
    size_t idColumn = 0, nameColumn = 0;        // 学号 (Identifier), 姓名 (Full name)
    size_t gradeColumn = 0, maxColumn = 0;      // Moodle: Grade, Maximum Grade (npos: none)
};
// Reads the roster (UTF-8 or GBK); false with one line (UTF-8) when it has
// no such columns.
bool loadRoster(const std::string &path, Roster *roster, std::string *problem);

// Matches the students to the roster's rows (Student::rosterRow); a roster
// row nobody matched becomes a student who handed in nothing. A student the
// roster lacks keeps rosterRow -1 and is listed with the reason.
void applyRoster(const Roster &roster, std::vector<Student> *students);

// The terminal's lines on what was not matched: who handed in nothing,
// who the roster lacks, how many files were not used or not recognised.
void printMatching(Console &console, const std::vector<Student> &students,
                   const std::vector<std::string> &strays);

// A CSV's rows (quotes as a spreadsheet writes them).
std::vector<std::vector<std::string>> parseCsv(const std::string &text);

} // namespace selfcheck

#endif
