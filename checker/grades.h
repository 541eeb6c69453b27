// The class check's scores: which exercises an assignment has, what each
// student's version of each scores, and the gradebook.
//
// Each exercise is worth 100 points: the weights of its counted cases that
// pass over the weights of all its counted cases. A case weighs 1 unless
// its exercise gives it a weight (`weight: CASE N`; hustoj's x[20].in is
// 20). The basic cases count, and the robust ones too with --robust-counts.
// A build error scores 0, and so does a missing exercise.
#ifndef SELFCHECK_GRADES_H
#define SELFCHECK_GRADES_H

#include "class_mode.h"
#include "submissions.h"

#include <string>
#include <vector>

namespace selfcheck {

struct Scoring {
    std::vector<std::string> programs; // the assignment's exercises, in order
    bool robustCounts = false;
};

// "a,b,c" as the exercises' names; false with one line (UTF-8) naming an
// unknown one.
bool parseAssignment(const std::string &list, std::vector<std::string> *programs,
                     std::string *problem);
// The line "assignment: a, b, c" of DIR/assignment.txt in a teacher's
// exercises folder; true with nothing set when there is no such file.
inline constexpr const char *kAssignmentFile = "assignment.txt";
bool assignmentOfExercises(const std::string &dir, std::vector<std::string> *programs,
                           std::string *problem);
// Without an assignment: every exercise some student handed in, in the
// course's order.
std::vector<std::string> programsHandedIn(const std::vector<Student> &students);
// Sets each student's missing exercises of the assignment.
void markMissing(const std::vector<std::string> &programs, std::vector<Student> *students);

// The submission of the program, or nullptr.
const Submission *submissionOf(const Student &student, const std::string &program);
// The score of a version, 0 to 100; and as the reports write it (one
// decimal at most).
double exerciseScore(const Submission &submission, const Scoring &scoring);
std::string scoreText(double score);

// class-grades.csv: 学号, 姓名, each exercise's score and the total; the
// roster's students in its order, then the others (UTF-8 with a BOM).
std::string gradesCsv(const std::vector<Student> &students, const Scoring &scoring);
// Moodle's grading worksheet filled in: each row's Grade the student's total
// scaled to the row's Maximum Grade (100 when it has none).
std::string moodleCsv(const Roster &roster, const std::vector<Student> &students,
                      const Scoring &scoring);

} // namespace selfcheck

#endif
