/*
 * Works out which file each student handed in for each program, and which roster row belongs to
 * whom. A zipped class may be unpacked first; scanClass then lists the entries without opening
 * them, and matchStudents groups them by student and picks one file per program. applyRoster
 * afterwards ties the students to the rows read by loadRoster and adds those who handed in
 * nothing, and printMatching sums it up on the console. Files that were not picked are mostly kept
 * with a reason, so that the reports can account for them.
 */
#include "submissions.h"

#include "exercise.h"
#include "platform.h"
#include "zip_reader.h"
#include "text.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>

namespace selfcheck {

namespace {

// u8 literals have the type char8_t in C++20; the cast lets them be used as ordinary UTF-8
// strings.
const char *u(const char8_t *text)
{
    return reinterpret_cast<const char *>(text);
}

// Changes ASCII letters only and does not depend on the locale, so the bytes of Chinese characters
// in UTF-8 pass through as they are.
std::string lower(std::string text)
{
    for (char &c : text) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// A name as the reports show it (see nameAsUtf8), a newline visible too.
std::string shown(const std::string &bytes)
{
    return visibleControls(nameAsUtf8(bytes), false);
}

// Folders a build or an editor makes, not the student's.
bool buildFolder(const std::string &name)
{
    // Written in lower case because the name is lowered before the lookup: "Debug" and "DEBUG" are
    // both found. scanClass asks this for the class's top level too, so a folder of such a name
    // there does not become a student.
    static const std::set<std::string> names = {".vs",   ".git",    ".vscode", ".idea", "__macosx",
                                                "debug", "release", "x64",     "x86"};
    return names.count(lower(name)) != 0;
}

// Files of a project or a build beside the sources: not listed.
bool projectFile(const std::string &extension)
{
    // Expects the extension as partsOf gives it, in lower case and without the dot. matchStudents
    // reads the .dev, .vcxproj and .sln names before it drops them by this list.
    static const std::set<std::string> extensions = {
        "dev", "layout", "vcxproj", "filters", "user", "sln", "o",   "obj",  "pdb",
        "ilk", "idb",    "suo",     "tlog",    "win",  "exp", "lib", "iobj", "ipdb"};
    return extensions.count(extension) != 0;
}

// Collects a student's files depth first. relative is the path inside the student's folder, "" at
// its top, and count is shared by the whole recursion.
void walk(const std::string &student, const std::string &path, const std::string &relative,
          int depth, std::vector<ScanEntry> *entries, size_t *count)
{
    for (const auto &[name, kind] : folderEntries(path)) {
        // Folders count as well as files. Once the limit is passed, each outer level stops at its
        // own next entry, so the entire walk ends and what was found so far is kept.
        if (++*count > kScanFiles) {
            return;
        }
        // The relative name is joined with "/" on every platform, because partsOf, folderOf and
        // baseOf look for that; only the path used for opening has the system's separator.
        std::string inner = relative.empty() ? name : relative + "/" + name;
        std::string full = path + separator() + name;
        if (kind == EntryKind::folder) {
            if (depth < kScanDepth && !buildFolder(name)) {
                walk(student, full, inner, depth + 1, entries, count);
            }
            continue;
        }
        ScanEntry entry;
        entry.student = student;
        entry.relative = inner;
        entry.path = full;
        // Links and other special entries are recorded with their kind, not followed, so that
        // matchStudents can list them as refused. Their time stays 0.
        entry.kind = kind;
        entry.modified = kind == EntryKind::file ? modifiedTime(full) : 0;
        entries->push_back(entry);
    }
}

// A file's name without its folders and its extension, and the extension
// in lower case: "作业3/Sign_Check.CPP" is "Sign_Check" and "cpp".
struct NameParts {
    // cppcheck-suppress unusedStructMember ; read through structured bindings
    std::string stem, extension;
};

NameParts partsOf(const std::string &file)
{
    size_t slash = file.rfind('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    // Only the last dot counts: "a.b.cpp" is "a.b" and "cpp". A name that merely begins with a
    // dot, such as ".cpp", is all stem and has no extension.
    size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {base, ""};
    }
    return {base.substr(0, dot), lower(base.substr(dot + 1))};
}

// "" stands for the top of the student's folder, so a file there and a folder there both give "".
std::string folderOf(const std::string &relative)
{
    size_t slash = relative.rfind('/');
    return slash == std::string::npos ? "" : relative.substr(0, slash);
}

std::string baseOf(const std::string &relative)
{
    size_t slash = relative.rfind('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// False for an empty text, so a missing part of a name is never taken for a student number.
bool allDigits(const std::string &text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Who a folder's name (UTF-8) says the student is.
void identify(const std::string &name, Student *student)
{
    // Moodle's form is tried first, since a name such as "20230001
    // 张三_12345_assignsubmission_file_" would also fit idFirst and give the rest of the name as the
    // person. Here it gives participant 12345 and the person "20230001 张三".
    static const std::regex moodle("^(.*)_([0-9]+)_assign(submission|feedback)_[a-z]+_?$");
    // In a blind assignment the name part is only a number for the participant, so it is not kept
    // as a person.
    static const std::regex blind(u(u8"^(Participant|参与者) ?[0-9]+$"));
    // Four digits or more make a student number, with or without a blank, "_" or "-" between:
    // "20230001-张三" and "张三20230001" give the same two parts. "张三123" fits neither pattern and is
    // taken whole as the person.
    static const std::regex idFirst("^([0-9]{4,})[ _-]*([^0-9 _-].*)$");
    static const std::regex idLast("^(.*[^0-9 _-])[ _-]*([0-9]{4,})$");
    std::smatch match;
    if (std::regex_match(name, match, moodle)) {
        student->participant = match[2];
        if (!std::regex_match(match[1].str(), blind)) {
            student->person = match[1];
        }
    } else if (std::regex_match(name, match, idFirst)) {
        student->id = match[1];
        student->person = match[2];
    } else if (std::regex_match(name, match, idLast)) {
        student->person = match[1];
        student->id = match[2];
    } else if (allDigits(name)) {
        student->id = name;
    } else {
        student->person = name;
    }
}

// A file beside the students' folders: 学号_姓名_程序名.cpp (or
// 姓名_学号_...); false for another name.
bool flatName(const std::string &name, std::string *id, std::string *person, std::string *file)
{
    // "20230001_张三_sign_check.cpp" is split at its first two underscores only, so the third part
    // keeps its own: "sign_check.cpp". Something must follow the second underscore.
    size_t first = name.find('_');
    size_t second = first == std::string::npos ? first : name.find('_', first + 1);
    if (second == std::string::npos || second + 1 >= name.size()) {
        return false;
    }
    // Exactly one of the two parts must be all digits. That tells the number from the name in
    // either order, and keeps an ordinary name such as "my_sign_check.cpp" from becoming a
    // student.
    std::string a = name.substr(0, first), b = name.substr(first + 1, second - first - 1);
    if (allDigits(a) && !b.empty() && !allDigits(b)) {
        *id = a;
        *person = b;
    } else if (allDigits(b) && !a.empty() && !allDigits(a)) {
        *id = b;
        *person = a;
    } else {
        return false;
    }
    *file = name.substr(second + 1);
    return true;
}

// A file that could serve as a program's submission.
struct Candidate {
    std::string program;
    // Points into the entries given to matchStudents, so it is valid only during that call.
    const ScanEntry *entry = nullptr;
    std::string file; // the name in the student's folder (UTF-8)
    bool exe = false;
    // The name carried a copy mark such as "(1)", which programStem removed.
    bool suffixed = false;
};

// Whether a ranks before b for the same program, and why (UTF-8).
bool better(const Candidate &a, const Candidate &b, std::string *why)
{
    // The rules are tried in turn and the first one that tells the two apart decides and leaves
    // its reason in *why. A source wins even over a newer .exe. For two equal candidates the
    // answer is false both ways, as sorting requires.
    if (a.exe != b.exe) {
        *why = u(u8"源文件先于编译好的程序");
        return !a.exe;
    }
    if (a.entry->modified != b.entry->modified) {
        *why = u(u8"较新的文件先用");
        return a.entry->modified > b.entry->modified;
    }
    if (a.suffixed != b.suffixed) {
        *why = u(u8"没有副本后缀的先用");
        return !a.suffixed;
    }
    *why = u(u8"路径较短的先用");
    // Shorter means fewer bytes in the name inside the student's folder. Equal lengths fall back
    // to byte order, so the choice does not depend on the order of the listing.
    if (a.file.size() != b.file.size()) {
        return a.file.size() < b.file.size();
    }
    return a.file < b.file;
}

} // namespace

// The checker's own reports may lie in the class folder from an earlier run; scanClass leaves them
// out so that they are not listed as stray files. The name must match exactly, case included.
bool isReportFile(const std::string &name)
{
    static const std::set<std::string> names = {"class-report.csv",        "class-report.html",
                                                "class-grades.csv",        "class-similarity.csv",
                                                "class-grades-moodle.csv", "exercise-report.csv"};
    return names.count(name) != 0;
}

// skip is compared with the absolute path of each folder, so it has to be given in the form
// absolutePath returns. It applies only to folders directly inside the class folder.
std::vector<ScanEntry> scanClass(const std::string &folder, const std::string &skip)
{
    std::vector<ScanEntry> entries;
    for (const auto &[name, kind] : folderEntries(folder)) {
        std::string path = folder + separator() + name;
        if (kind == EntryKind::folder) {
            if (absolutePath(path) == skip || buildFolder(name)) {
                continue;
            }
            // A fresh count for each student, so one huge folder does not use up the limit of the
            // others.
            size_t count = 0;
            size_t before = entries.size();
            walk(name, path, "", 0, &entries, &count);
            // Also true when the folder holds nothing but build folders. The entry of kind missing
            // makes matchStudents create the student without giving a file.
            if (entries.size() == before) { // an empty folder is a student still
                ScanEntry none;
                none.student = name;
                none.kind = EntryKind::missing;
                entries.push_back(none);
            }
            continue;
        }
        if (kind == EntryKind::file && isReportFile(name)) {
            continue;
        }
        // student stays empty here, which is how matchStudents recognises an entry lying beside
        // the students' folders.
        ScanEntry entry;
        entry.relative = name;
        entry.path = path;
        entry.kind = kind;
        entry.modified = kind == EntryKind::file ? modifiedTime(path) : 0;
        entries.push_back(entry);
    }
    return entries;
}

std::string programStem(const std::string &stem, bool *suffixed)
{
    // The first group is lazy so that the blanks before the mark go with the mark: "sign_check
    // (1)" leaves "sign_check" and not "sign_check ". The mark must end the stem.
    static const std::regex copy(
        u(u8"^(.*?)(\\s*\\(\\d+\\)|\\s*（\\d+）|\\s*-\\s*副本|\\s*-\\s*copy|\\s*副本|_副本)$"),
        std::regex::icase);
    std::string name = stem;
    bool dropped = false;
    std::smatch match;
    // Marks can pile up, so they are taken off one at a time: "sign_check - 副本 (2)" becomes
    // "sign_check - 副本" and then "sign_check". A stem that is nothing but a mark, such as "(1)",
    // is left alone rather than made empty.
    while (std::regex_match(name, match, copy) && !match[1].str().empty()) {
        name = match[1];
        dropped = true;
    }
    if (suffixed != nullptr) {
        *suffixed = dropped;
    }
    // Lower case, to fit the keys of known and anyKnown in matchStudents.
    return lower(name);
}

std::vector<Student> matchStudents(const std::vector<ScanEntry> &entries,
                                   const MatchOptions &options, std::vector<std::string> *strays,
                                   std::vector<std::string> *refused)
{
    std::map<std::string, std::string> known; // lower case -> the program's name
    for (const std::string &program : options.programs) {
        known[lower(program)] = program;
    }
    // All exercises of the course, not just those of this assignment. They tell a file of another
    // assignment from an unrelated one, and their order becomes the order of a student's
    // submissions.
    std::vector<std::string> every = exerciseNames();
    std::set<std::string> anyKnown;
    for (const std::string &program : every) {
        anyKnown.insert(lower(program));
    }
    // The students in order of their folders' names; the files beside them
    // grouped by the student their names give.
    std::vector<Student> students;
    // Leads from a folder's name to a position shared by students, files and names, which
    // therefore grow together.
    std::map<std::string, size_t> index;
    std::vector<std::vector<const ScanEntry *>> files;
    std::vector<std::vector<std::string>> names; // each file's name inside the student's
    // Returns the position and not a reference, since a later push_back may move the students.
    auto studentFor = [&](const std::string &folder) -> size_t {
        auto found = index.find(folder);
        if (found != index.end()) {
            return found->second;
        }
        Student student;
        student.folder = folder;
        student.name = shown(folder);
        // identify reads student.name while it fills the other fields. Its matches point into that
        // string, so it must not write to name.
        identify(student.name, &student);
        index[folder] = students.size();
        students.push_back(student);
        files.emplace_back();
        names.emplace_back();
        return students.size() - 1;
    };
    for (const ScanEntry &entry : entries) {
        std::string why = entry.kind == EntryKind::link ? u(u8"（链接，没有打开）")
                                                        : u(u8"（不是普通文件，没有打开）");
        bool refusedEntry = entry.kind == EntryKind::link || entry.kind == EntryKind::other;
        if (entry.student.empty()) {
            std::string id, person, file;
            if (refusedEntry) {
                refused->push_back(shown(entry.relative) + why);
            } else if (flatName(shown(entry.relative), &id, &person, &file)) {
                // The key is always number first, so "张三_20230001_a.cpp" and "20230001_张三_b.cpp"
                // go to one student, as does a folder named 20230001_张三.
                size_t s = studentFor(id + "_" + person);
                files[s].push_back(&entry);
                // Stored without the number and the person, so that the rest of the matching sees
                // the plain file name, as it would inside a folder.
                names[s].push_back(file);
            } else {
                strays->push_back(shown(entry.relative));
            }
            continue;
        }
        // Called for entries of every kind, so a student with an empty folder or with nothing but
        // links still appears.
        size_t s = studentFor(entry.student);
        if (refusedEntry) {
            students[s].refused.push_back(shown(entry.relative) + why);
        } else if (entry.kind == EntryKind::file) {
            files[s].push_back(&entry);
            names[s].push_back(shown(entry.relative));
        }
    }
    for (size_t s = 0; s < students.size(); s++) {
        // The reference stays valid because no student is added from here on.
        Student &student = students[s];
        // The projects of the student's folders: folder -> program.
        std::map<std::string, std::string> projects;
        std::set<std::string> projectFolders;
        for (size_t f = 0; f < files[s].size(); f++) {
            auto [stem, extension] = partsOf(names[s][f]);
            // A project gives its program to sources whose own names say nothing: main.cpp beside
            // sign_check.dev counts as sign_check. The folder is noted even if the project's name
            // is unknown, for the fallback by folder name below.
            if (extension == "dev" || extension == "vcxproj" || extension == "sln") {
                std::string folder = folderOf(names[s][f]);
                projectFolders.insert(folder);
                auto program = known.find(programStem(stem));
                if (program == known.end()) {
                    continue;
                }
                if (extension == "sln") {
                    // The solution's projects are in the folders below it.
                    for (size_t g = 0; g < files[s].size(); g++) {
                        // For hw/sign_check.sln the file hw/app/main.cpp has the inner folder
                        // hw/app, whose parent is hw, so hw/app is given to sign_check. Files at
                        // the very top have an empty inner folder, which would be its own parent,
                        // hence the test.
                        std::string inner = folderOf(names[s][g]);
                        if (folderOf(inner) == folder && !inner.empty() &&
                            projects.count(inner) == 0) {
                            projects[inner] = program->second;
                        }
                    }
                } else {
                    // Overwrites what a solution may have set for this folder, while the solution
                    // above never overwrites. So the nearer project file wins whichever of the two
                    // is listed first.
                    projects[folder] = program->second;
                }
            }
        }
        // A project's folder named as a program.
        for (const std::string &folder : projectFolders) {
            // The weakest hint, used only where no project file named a program:
            // sign_check/Project1.dev makes the sources in that folder sign_check. The top folder
            // has no name to go by.
            auto program = known.find(programStem(baseOf(folder)));
            if (!folder.empty() && program != known.end() && projects.count(folder) == 0) {
                projects[folder] = program->second;
            }
        }
        std::vector<Candidate> candidates;
        for (size_t f = 0; f < files[s].size(); f++) {
            const std::string &file = names[s][f];
            auto [stem, extension] = partsOf(file);
            bool source = extension == "cpp" || extension == "c";
            bool exe = extension == "exe";
            bool runnable = source || (kWindows && exe); // an .exe runs on Windows only
            bool suffixed = false;
            std::string name = programStem(stem, &suffixed);
            std::string program;
            // options.as overrides every name. Otherwise the file's own name comes before its
            // project, and the project applies to sources only, so that an .exe needs the right
            // name itself.
            if (!options.as.empty()) {
                program = runnable ? options.as : "";
            } else if (known.count(name) != 0) {
                program = runnable ? known[name] : "";
            } else if (source && projects.count(folderOf(file)) != 0) {
                program = projects[folderOf(file)];
            }
            if (!program.empty()) {
                candidates.push_back({program, files[s][f], file, exe, suffixed});
            } else if (exe && known.count(name) != 0) {
                // Reached only where an .exe cannot run, as on Windows it would have become a
                // candidate above. It is listed apart from the unmatched files because its name
                // was recognised.
                student.skipped.push_back(file);
            } else if (projectFile(extension)) {
                // Dropped without a word, since these files come with the project and are no
                // attempt at an exercise.
                continue;
            } else if (runnable && anyKnown.count(name) != 0) {
                // A program of the course, but not among options.programs; the student probably
                // put it in the wrong place, which the message makes clear.
                student.unmatched.push_back(file + u(u8"（不在本次作业里）"));
            } else {
                student.unmatched.push_back(file + u(u8"（不是本课程的例子）"));
            }
        }
        // One file per program, by the rule above.
        std::map<std::string, std::vector<Candidate>> byProgram;
        for (const Candidate &candidate : candidates) {
            byProgram[candidate.program].push_back(candidate);
        }
        // Walks the course's list and not the map, for the order. A program given in options has
        // to be spelled as exerciseNames() spells it to be found here.
        for (const std::string &program : every) {
            auto found = byProgram.find(program);
            if (found == byProgram.end()) {
                continue;
            }
            std::vector<Candidate> &list = found->second;
            std::string why;
            // The comparator needs somewhere to put its reason, but after the sort why holds that
            // of some arbitrary comparison, so it is worked out again below for each losing file
            // against the winner.
            std::stable_sort(
                list.begin(), list.end(),
                [&why](const Candidate &a, const Candidate &b) { return better(a, b, &why); });
            Submission submission;
            submission.program = program;
            // The path is for opening the file; shown is its name within the student's folder, for
            // the reports.
            submission.file = list[0].entry->path;
            submission.shown = list[0].file;
            student.submissions.push_back(submission);
            for (size_t i = 1; i < list.size(); i++) {
                better(list[0], list[i], &why);
                student.notUsed.push_back(list[i].file + u(u8"（没有用：") + program +
                                          u(u8" 用的是 ") + list[0].file + u(u8"，") + why +
                                          u(u8"）"));
            }
        }
    }
    return students;
}

void printMatching(Console &console, const std::vector<Student> &students,
                   const std::vector<std::string> &strays)
{
    // Turns the fixed Chinese words into GBK for the console; the students' names go through
    // visibleUtf8 instead.
    auto gbk = [](const std::string &utf8) {
        std::string out;
        utf8ToGbk(utf8, &out);
        return out;
    };
    // Each name is added with a blank before it, and substr(1) drops the first blank when the line
    // is printed.
    std::string absent, unknown;
    // Stray files belong to no student, so they are counted in from the start.
    size_t unmatched = strays.size(), notUsed = 0;
    for (const Student &student : students) {
        if (!student.handedIn) {
            absent += " " + student.name;
        }
        if (!student.notOnRoster.empty()) {
            unknown += " " + student.name + u(u8"（") + student.notOnRoster + u(u8"）");
        }
        unmatched += student.unmatched.size();
        notUsed += student.notUsed.size();
    }
    if (!absent.empty()) {
        console.text(gbk(u(u8"什么都没交（名单里有）：")) + visibleUtf8(absent.substr(1)) + "\n");
    }
    if (!unknown.empty()) {
        console.text(gbk(u(u8"不在名单里：")) + visibleUtf8(unknown.substr(1)) + "\n");
    }
    if (unmatched + notUsed > 0) {
        console.text(gbk(u(u8"没有认出的文件 ")) + std::to_string(unmatched) +
                     gbk(u(u8" 个，同一程序多交而没有用的文件 ")) + std::to_string(notUsed) +
                     gbk(u(u8" 个：见 class-report.html。")) + "\n");
    }
}

// Reads the text in one pass as a small state machine. Inside quotes, commas and line ends belong
// to the cell and a doubled quote is one quote: 1,"x, ""y""" gives the cells 1 and x, "y". Rows
// may differ in length; loadRoster evens them out.
std::vector<std::vector<std::string>> parseCsv(const std::string &text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    // any says that the row has held something, even an empty quoted cell or a lone comma. Without
    // it a blank line could not be told from a row of empty cells; blank lines give no row.
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                i++;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            row.push_back(cell);
            cell.clear();
            any = true;
        } else if (c == '\n' || c == '\r') {
            // CR LF is one line end, and a CR alone ends a row too.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                i++;
            }
            if (any || !cell.empty()) {
                row.push_back(cell);
                rows.push_back(row);
            }
            row.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    // The last row may come without a line end.
    if (any || !cell.empty()) {
        row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

bool loadRoster(const std::string &path, Roster *roster, std::string *problem)
{
    std::string bytes;
    bool whole = false;
    // A roster cut off at the limit is refused, since the students past the cut would be reported
    // as not on the list.
    if (!readFile(absolutePath(path), &bytes, size_t(16) << 20, &whole) || !whole) {
        *problem = u(u8"无法读取名单（或超过 16 MB）：") + nameAsUtf8(path);
        return false;
    }
    // The mark would otherwise stick to the first header cell, and a column such as 学号 in first
    // place would not be recognised.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
    }
    std::string text = bytes;
    // Plain ASCII reads the same in both encodings, so it is left as it is; only other text that
    // is not UTF-8 is taken for GBK.
    bool ascii = std::all_of(bytes.begin(), bytes.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && !isMultibyteUtf8(bytes)) {
        text.clear();
        gbkToUtf8(bytes, &text); // Excel's CSV on a Chinese Windows
    }
    std::vector<std::vector<std::string>> rows = parseCsv(text);
    if (rows.empty()) {
        *problem = u(u8"名单是空的：") + nameAsUtf8(path);
        return false;
    }
    roster->header = rows[0];
    const size_t none = std::string::npos;
    // npos marks a column that is not there, and the same value goes into the roster. If a heading
    // occurs twice, the later column is used.
    size_t id = none, name = none, identifier = none, grade = none, max = none;
    for (size_t c = 0; c < rows[0].size(); c++) {
        std::string column = lower(trimmed(rows[0][c]));
        if (column == u(u8"学号")) {
            id = c;
        } else if (column == u(u8"姓名") || column == "full name" || column == u(u8"全名")) {
            name = c;
        } else if (column == "identifier" || column == u(u8"标识符")) {
            identifier = c;
        } else if (column == "grade" || column == u(u8"成绩")) {
            grade = c;
        } else if (column == "maximum grade" || column == u(u8"最高分") || column == u(u8"满分")) {
            max = c;
        }
    }
    // The Identifier column is what makes it a Moodle worksheet. It then serves as the ID column
    // even if there is a 学号 column as well.
    roster->moodle = identifier != none;
    roster->idColumn = roster->moodle ? identifier : id;
    roster->nameColumn = name;
    roster->gradeColumn = grade;
    roster->maxColumn = max;
    // One of the two columns is enough to find a student. The roster has already been partly
    // filled here, so it is of use only when the function returns true.
    if (roster->idColumn == none && roster->nameColumn == none) {
        *problem =
            u(u8"名单里没有“学号”或“姓名”一列（也不是 Moodle 的评分表）：") + nameAsUtf8(path);
        return false;
    }
    // Only a Moodle worksheet must have a grade column; an ordinary list may do without.
    if (roster->moodle && grade == none) {
        *problem = u(u8"Moodle 的评分表里没有 Grade 一列：") + nameAsUtf8(path);
        return false;
    }
    for (size_t r = 1; r < rows.size(); r++) {
        // Short rows are padded to the header's width, so that applyRoster can index any known
        // column without a check. Longer rows keep their extra cells.
        rows[r].resize(std::max(rows[r].size(), rows[0].size()));
        roster->rows.push_back(rows[r]);
    }
    return true;
}

void applyRoster(const Roster &roster, std::vector<Student> *students)
{
    const size_t none = std::string::npos;
    // An absent column reads as an empty cell, so the code below need not ask which columns the
    // roster has.
    auto cell = [&](size_t row, size_t column) {
        return column == none ? std::string() : trimmed(roster.rows[row][column]);
    };
    // Moodle's "Participant 12345" as its number.
    auto rowId = [&](size_t row) {
        std::string id = cell(row, roster.idColumn);
        if (roster.moodle) {
            size_t digit = id.find_first_of("0123456789");
            id = digit == none ? "" : id.substr(digit);
        }
        return id;
    };
    // All rows of a key are kept, so that an ambiguous one can be seen: two students of the same
    // name give a list of two, and that key then matches neither.
    std::map<std::string, std::vector<size_t>> byId, byName;
    for (size_t r = 0; r < roster.rows.size(); r++) {
        if (!rowId(r).empty()) {
            byId[rowId(r)].push_back(r);
        }
        if (!cell(r, roster.nameColumn).empty()) {
            byName[cell(r, roster.nameColumn)].push_back(r);
        }
    }
    // The index of the student who has the row, or -1 while it is free.
    std::vector<int> takenBy(roster.rows.size(), -1);
    for (size_t s = 0; s < students->size(); s++) {
        Student &student = (*students)[s];
        std::string id = roster.moodle ? student.participant : student.id;
        // Tried from the most reliable to the least: the number, the name taken from the folder,
        // the whole folder name. For each key the IDs are searched before the names, and the
        // number itself (k = 0) is never looked up as a name.
        std::vector<std::string> keys = {id, student.person, student.name};
        long row = -1;
        for (size_t k = 0; k < keys.size() && row < 0; k++) {
            if (keys[k].empty()) {
                continue;
            }
            auto found = byId.find(keys[k]);
            if (found != byId.end() && found->second.size() == 1) {
                row = static_cast<long>(found->second[0]);
            }
            found = byName.find(keys[k]);
            if (row < 0 && k > 0 && found != byName.end() && found->second.size() == 1) {
                row = static_cast<long>(found->second[0]);
            }
        }
        if (row < 0) {
            std::string said = !id.empty() && !student.person.empty()
                                   ? id + " " + student.person
                                   : (!id.empty() ? id : student.name);
            student.notOnRoster = u(u8"名单里没有") + said;
            continue;
        }
        // The first student in the list keeps the row. The second gets no row and is reported with
        // the name of the first, since one row cannot hold two results.
        if (takenBy[static_cast<size_t>(row)] >= 0) {
            student.notOnRoster =
                u(u8"名单里的这一行已对应了 ") +
                (*students)[static_cast<size_t>(takenBy[static_cast<size_t>(row)])].name;
            continue;
        }
        takenBy[static_cast<size_t>(row)] = static_cast<int>(s);
        student.rosterRow = static_cast<int>(row);
        // This is the full cell, such as "Participant 12345", unlike the bare number rowId gives
        // for the search. The roster's wording replaces what the folder name said, except where
        // the cell is empty.
        std::string rosterId = cell(static_cast<size_t>(row), roster.idColumn);
        std::string rosterName = cell(static_cast<size_t>(row), roster.nameColumn);
        student.id = rosterId.empty() ? student.id : rosterId;
        student.person = rosterName.empty() ? student.person : rosterName;
    }
    // Rows nobody claimed become students who handed in nothing. They are added only after the
    // loop above, which holds references into the vector and must not visit them.
    for (size_t r = 0; r < roster.rows.size(); r++) {
        if (takenBy[r] >= 0) {
            continue;
        }
        Student student;
        student.id = cell(r, roster.idColumn);
        student.person = cell(r, roster.nameColumn);
        student.name = student.person.empty() ? student.id : student.person;
        student.rosterRow = static_cast<int>(r);
        student.handedIn = false;
        students->push_back(student);
    }
}

bool unpackClassZip(const std::string &zip, const std::string &into, std::string *classFolder,
                    std::string *problem)
{
    // Stops at the first entry that cannot be read or written. What was unpacked before stays on
    // the disk, and *classFolder is set only on success.
    ZipReader reader;
    if (!reader.open(zip, gbkOf(nameAsUtf8(zip)), ZipLimits{}, problem)) {
        return false;
    }
    std::set<std::string> tops; // the names at the zip's top
    bool fileAtTop = false;
    for (const ZipEntry &entry : reader.entries()) {
        // A folder's entry ends in "/". Without taking that off, a folder at the top would look
        // like a path with something inside.
        std::string name = entry.folder ? entry.name.substr(0, entry.name.size() - 1) : entry.name;
        size_t slash = name.find('/');
        tops.insert(name.substr(0, slash));
        fileAtTop = fileAtTop || (slash == std::string::npos && !entry.folder);
        // selfcheck.exe names files in the system's code page (936).
        std::string local = kWindows ? gbkOf(name) : name;
        if (kWindows) {
            std::replace(local.begin(), local.end(), '/', '\\');
        }
        std::string path = into + separator() + local;
        // The parent is made for files too, because a zip need not have entries of its own for its
        // folders.
        std::string parent = entry.folder ? path : path.substr(0, path.find_last_of("/\\"));
        if (!makeFolders(parent)) {
            *problem = "无法写出 " + reader.shownEntry(entry);
            return false;
        }
        if (entry.folder) {
            continue;
        }
        std::string bytes;
        if (!reader.read(entry, &bytes, problem)) {
            return false;
        }
        if (!writeFile(path, bytes)) {
            *problem = "无法写出 " + reader.shownEntry(entry);
            return false;
        }
        // 0 means that no time is known. Without this the files would carry the time of unpacking,
        // and better() could not tell which of two was written later.
        if (entry.modified != 0) {
            setModifiedTime(path, entry.modified); // which of two files is newer
        }
    }
    *classFolder = into;
    // With 3班/20230001/a.cpp and 3班/20230002/a.cpp the only top name is 3班 and it holds just
    // folders, so it is the class. If it holds a file, as in 20230001/a.cpp, it is taken for a
    // single student's folder and the class stays at into.
    if (tops.size() == 1 && !fileAtTop) {
        // A folder of folders: the class's own folder, zipped whole.
        std::string top = into + separator() + (kWindows ? gbkOf(*tops.begin()) : *tops.begin());
        bool folders = true;
        for (const FolderEntry &entry : listFolder(top)) {
            folders = folders && entry.folder();
        }
        *classFolder = folders ? top : into;
    }
    return true;
}

} // namespace selfcheck
