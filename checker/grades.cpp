/*
 * Turns the submissions of a class into marks and writes them as CSV. The programs that count come
 * from an assignment list, given directly or read from a file, or from what was handed in; they
 * reach the scoring functions through Scoring. Each submission is scored from 0 to 100 by the
 * weights of its passing cases, and a student's total is the plain sum over the programs. Both CSV
 * writers use that total, one for a new table and one to fill in the roster's own rows.
 */
#include "grades.h"

#include "exercise.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace selfcheck {

namespace {

const char *u(const char8_t *text)
{
    // In C++20 a u8 literal is made of char8_t, which does not convert to const char *; the cast
    // keeps its UTF-8 bytes as they are.
    return reinterpret_cast<const char *>(text);
}

std::vector<std::string> splitList(const std::string &list)
{
    std::vector<std::string> names;
    std::string name;
    // The added comma flushes the last name; empty pieces are dropped, so "a,, b" gives a and b.
    for (char c : list + ",") {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!name.empty()) {
                names.push_back(name);
            }
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

double total(const Student &student, const Scoring &scoring)
{
    double sum = 0;
    for (const std::string &program : scoring.programs) {
        const Submission *submission = submissionOf(student, program);
        sum += submission == nullptr ? 0 : exerciseScore(*submission, scoring);
    }
    return sum;
}

// The students in the gradebook's order: the roster's rows first.
std::vector<const Student *> gradebookOrder(const std::vector<Student> &students)
{
    // The pointers refer into the caller's vector, which must outlive them unchanged.
    std::vector<const Student *> order;
    order.reserve(students.size());
    for (const Student &student : students) {
        order.push_back(&student);
    }
    std::stable_sort(order.begin(), order.end(), [](const Student *a, const Student *b) {
        unsigned ra = static_cast<unsigned>(a->rosterRow), rb = static_cast<unsigned>(b->rosterRow);
        return ra < rb; // -1 (no row) sorts last
    });
    return order;
}

} // namespace

bool parseAssignment(const std::string &list, std::vector<std::string> *programs,
                     std::string *problem)
{
    programs->clear();
    for (const std::string &name : splitList(list)) {
        if (!exerciseKnown(name)) {
            *problem = u(u8"作业里的练习不认识：") + nameAsUtf8(name);
            return false;
        }
        // A repeated name is kept once: the total would otherwise add its score twice and the
        // maximum in moodleCsv would grow with it.
        if (std::find(programs->begin(), programs->end(), name) == programs->end()) {
            programs->push_back(name);
        }
    }
    if (programs->empty()) {
        *problem = u(u8"作业里没有练习：--assignment 练习名,练习名,…");
        return false;
    }
    return true;
}

bool assignmentOfExercises(const std::string &dir, std::vector<std::string> *programs,
                           std::string *problem)
{
    std::string path = dir + separator() + kAssignmentFile;
    // No assignment file is not an error: the result is true and *programs stays as the caller
    // left it.
    if (!isRegularFile(path)) {
        return true;
    }
    std::string text;
    if (!readFile(absolutePath(path), &text, 1 << 20)) {
        *problem = u(u8"无法读取 ") + nameAsUtf8(path);
        return false;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line =
            trimmed(text.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
        // The first such line decides and the rest of the file is not looked at; 11 is the length
        // of "assignment:".
        if (line.compare(0, 11, "assignment:") == 0) {
            if (!parseAssignment(line.substr(11), programs, problem)) {
                *problem = nameAsUtf8(path) + u(u8"：") + *problem;
                return false;
            }
            return true;
        }
    }
    *problem = nameAsUtf8(path) + u(u8"：没有 assignment: 一行");
    return false;
}

std::vector<std::string> programsHandedIn(const std::vector<Student> &students)
{
    std::vector<std::string> programs;
    // Going through exerciseNames gives its order, whatever the order of the submissions, and
    // lists a program once however many students handed it in.
    for (const std::string &program : exerciseNames()) {
        bool found = false;
        for (const Student &student : students) {
            found = found || submissionOf(student, program) != nullptr;
        }
        if (found) {
            programs.push_back(program);
        }
    }
    return programs;
}

void markMissing(const std::vector<std::string> &programs, std::vector<Student> *students)
{
    for (Student &student : *students) {
        // Cleared first, so a second call with another list does not add to the old result.
        student.missing.clear();
        for (const std::string &program : programs) {
            if (submissionOf(student, program) == nullptr) {
                student.missing.push_back(program);
            }
        }
    }
}

// The first match wins. The pointer refers into student.submissions and is valid only while that
// vector is unchanged.
const Submission *submissionOf(const Student &student, const std::string &program)
{
    for (const Submission &submission : student.submissions) {
        if (submission.program == program) {
            return &submission;
        }
    }
    return nullptr;
}

double exerciseScore(const Submission &submission, const Scoring &scoring)
{
    const Report &report = submission.report;
    if (!report.built) {
        return 0;
    }
    const Exercise *own = teacherExercise(submission.program);
    long long passed = 0, all = 0;
    for (const CaseRun &run : report.runs) {
        // A skipped case leaves both sums, so failing it costs nothing and passing it earns
        // nothing.
        if (run.tier != cases::Tier::basic && !scoring.robustCounts) {
            continue;
        }
        int worth = 1;
        if (own != nullptr && run.row != nullptr) {
            auto weight = own->weights.find(run.row->name);
            // A case without a weight is worth 1. With one case of weight 20 that passes and one
            // unweighted case that fails, the score is 100 * 20 / 21, about 95.2.
            worth = weight == own->weights.end() ? 1 : weight->second;
        }
        all += worth;
        passed += run.verdict.passed ? worth : 0;
    }
    // No counted case, or weights that add up to 0, would divide by zero.
    return all == 0 ? 0 : 100.0 * static_cast<double>(passed) / static_cast<double>(all);
}

std::string scoreText(double score)
{
    char text[32];
    // One decimal, dropped when it is zero: 66.666 gives "66.7", 100 gives "100".
    snprintf(text, sizeof text, "%.1f", std::round(score * 10) / 10);
    std::string out = text;
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) {
        out.erase(out.size() - 2);
    }
    return out;
}

std::string gradesCsv(const std::vector<Student> &students, const Scoring &scoring)
{
    std::string out = "\xEF\xBB\xBF";
    out += u(u8"学号,姓名");
    for (const std::string &program : scoring.programs) {
        out += ',';
        out += csvCell(program);
    }
    out += u(u8",总分\r\n");
    for (const Student *student : gradebookOrder(students)) {
        out += csvCell(student->id) + "," + csvCell(student->person);
        for (const std::string &program : scoring.programs) {
            const Submission *submission = submissionOf(*student, program);
            out += ',';
            out += scoreText(submission == nullptr ? 0 : exerciseScore(*submission, scoring));
        }
        out += ',';
        // Summed from the unrounded scores, so it can differ from the sum of the cells shown:
        // three programs at one third each show 33.3, and the total shows 100.
        out += scoreText(total(*student, scoring));
        out += "\r\n";
    }
    return out;
}

std::string moodleCsv(const Roster &roster, const std::vector<Student> &students,
                      const Scoring &scoring)
{
    std::string out;
    auto line = [&out](const std::vector<std::string> &cells) {
        for (size_t c = 0; c < cells.size(); c++) {
            out += c > 0 ? "," : "";
            out += csvCell(cells[c]);
        }
        out += "\r\n";
    };
    line(roster.header);
    double most = 100.0 * static_cast<double>(scoring.programs.size());
    for (size_t r = 0; r < roster.rows.size(); r++) {
        std::vector<std::string> row = roster.rows[r];
        for (const Student &student : students) {
            // A roster row without a matching student is written back with its values unchanged,
            // and so are all rows when no program counts. Students with rosterRow -1 match no row
            // and do not appear.
            if (student.rosterRow != static_cast<int>(r) || most == 0) {
                continue;
            }
            double max = 100;
            if (roster.maxColumn != std::string::npos) {
                std::string given = trimmed(row[roster.maxColumn]);
                char *end = nullptr;
                double number = strtod(given.c_str(), &end);
                // The row's own maximum is used only when it starts with a number above 0;
                // otherwise 100 stays.
                max = end != given.c_str() && number > 0 ? number : max;
            }
            char grade[32];
            // Scales the total to the row's maximum: 150 points over two programs is 150 / 200,
            // which with a maximum of 20 gives "15.00".
            snprintf(grade, sizeof grade, "%.2f", total(student, scoring) / most * max);
            row[roster.gradeColumn] = grade;
        }
        line(row);
    }
    return out;
}

} // namespace selfcheck
