/*
 * Collects the records returned by the functions that programs.inc lists into one static list, and
 * answers name, file and prompt queries by scanning that list in order. casesFor joins a program's
 * own rows with those faultRows returns for it, and keeps the joined table in a map so that later
 * calls return the same one.
 */
#include "cases/cases.h"

#include "cases/tables.h"

#include <map>

namespace cases {

const std::vector<Program> &programs()
{
    // Built on first use: the records hold std::string rows.
    static const std::vector<Program> all = {
#define COURSE_PROGRAM(function) function(),
#include "cases/programs.inc"
#undef COURSE_PROGRAM
    };
    return all;
}

const Program *programFor(const std::string &name)
{
    for (const Program &program : programs()) {
        if (program.name == name) {
            return &program;
        }
    }
    return nullptr;
}

const std::vector<cases::Case> *casesFor(const std::string &program)
{
    static std::map<std::string, std::vector<cases::Case>> tables;
    auto found = tables.find(program);
    if (found != tables.end()) {
        return &found->second;
    }
    const Program *record = programFor(program);
    if (record == nullptr) {
        return nullptr;
    }
    std::vector<cases::Case> rows = record->rows;
    std::vector<cases::Case> faults = faultRows(program);
    rows.insert(rows.end(), faults.begin(), faults.end());
    // A std::map leaves its elements where they are when others are added, so pointers returned
    // earlier stay valid. A vector of tables would break that by moving them as it grows.
    return &tables.emplace(program, std::move(rows)).first->second;
}

const std::vector<std::string> &allPrograms()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Program &program : programs()) {
            all.push_back(program.name);
        }
        return all;
    }();
    return names;
}

// One record that marks the name as text is enough, even if another lists the same name without
// the mark.
bool isCourseTextFile(const std::string &name)
{
    for (const Program &program : programs()) {
        for (const DataFile &file : program.files) {
            if (file.text && file.name == name) {
                return true;
            }
        }
    }
    return false;
}

bool hasCoursePromptShape(const std::string &line)
{
    for (const Program &program : programs()) {
        for (const PromptShape &shape : program.prompts) {
            // compare clamps the length to the line's end, so a line shorter than starts simply
            // compares unequal.
            if (line.compare(0, shape.starts.size(), shape.starts) == 0 &&
                line.find(shape.holds) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

} // namespace cases
