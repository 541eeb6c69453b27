/*
 * Finds pairs of students with similar sources by running sim_c up to three times per exercise,
 * and turns the result into a CSV file and a section of the HTML page. The sources are written to
 * the work folder as UTF-8, the first run finds the lines they share with the base sources, the
 * second gives the percentages and the third the line ranges behind them. The later runs read the
 * blanked files left by the first, so the order matters. Blanking keeps the line numbers, which
 * lets the passages be cut from the unblanked text held in memory.
 */
#include "similarity.h"

#include "grades.h"
#include "platform.h"
#include "text.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

namespace selfcheck {

namespace {

// In C++20 a u8 literal is made of char8_t, which does not convert to const char *. The cast only
// changes the type, so the bytes stay UTF-8 and can be joined to a std::string.
const char *u(const char8_t *text)
{
    return reinterpret_cast<const char *>(text);
}

// What sim_c may take, per call.
const int toolSeconds = 60;
// The message in runSim names this limit as 8 MB in words, so the two have to change together.
const size_t toolBytes = size_t(8) << 20;
// What a pair shows of what it shares.
const size_t passagesShown = 4;
// Counted per passage and per side. The line range shown beside a passage is still the full one,
// even when its text stops here.
const size_t passageLines = 40;
// The page's section stays within this: beyond it (a class that hands in
// one program all alike has 780 pairs of 40 students an exercise) pairs
// are named without their passages, and beyond pairsNamed an exercise's
// pairs are only counted (the CSV lists them all).
const size_t sectionBytes = size_t(2) << 20;
// Counted per exercise, whereas sectionBytes measures the whole section over all exercises.
const size_t pairsNamed = 100;
const size_t sourceBytes = size_t(1) << 20;

// Bytes are converted only when they are not already multibyte UTF-8 and the conversion from GBK
// succeeds. Otherwise they come back unchanged, so a source in some third encoding is still
// compared, as it stands.
std::string asUtf8(const std::string &bytes)
{
    std::string utf8;
    if (!isMultibyteUtf8(bytes) && gbkToUtf8(bytes, &utf8)) {
        return utf8;
    }
    return bytes;
}

// Splits at newlines without keeping them. A newline at the very end adds no empty line, but empty
// lines inside stay: "a\n\nb\n" gives "a", "" and "b". Element i is therefore line i + 1 of the
// file, which the blanking and cutLines rely on.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Every element becomes one line, empty ones too. A blanked line thus still takes up its place,
// and sim_c counts the lines after it as in the student's own file.
std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines) {
        text += line + "\n";
    }
    return text;
}

// Runs sim_c in the folder with the options (names of the checker's own
// files), its standard output kept up to toolBytes; false when it cannot
// run, fails, or takes too long.
bool runSim(const std::string &folder, const std::vector<std::string> &options, std::string *out,
            std::string *why)
{
    // The last argument is a moment on the monotonic clock, not a duration, so it is worked out
    // anew for each call.
    SelfRun run = runTool("sim_c", options, folder, toolBytes, monotonicSeconds() + toolSeconds);
    if (!run.started) {
        *why = run.error.empty() ? u(u8"没有找到 sim_c（Debian 的 similarity-tester 软件包）")
                                 : run.error;
        return false;
    }
    // The limits are looked at before the exit status, so that a run that was cut short is
    // reported as too long or too large and not merely as failed.
    if (run.tooLong || run.tooMuch) {
        *why = run.tooLong ? u(u8"sim_c 超时") : u(u8"sim_c 的输出超过 8 MB");
        return false;
    }
    if (run.exitStatus != 0) {
        *why = u(u8"sim_c 出错");
        return false;
    }
    *out = std::move(run.output);
    return true;
}

// Two matching stretches of lines, one in each file. Both ends are included and the first line is
// 1. The order of the fields is the order in which runsOf fills them.
struct Run {
    // cppcheck-suppress unusedStructMember ; read through the runs found
    std::string fileA, fileB;
    // cppcheck-suppress unusedStructMember
    int firstA, lastA, firstB, lastB;
};

// sim_c -n's lines: "s0.cpp: line 13-24   |s1.cpp: line 4-20   [46]".
std::vector<Run> runsOf(const std::string &output)
{
    static const std::regex line(
        R"(^(\S+): line (\d+)-(\d+)\s*\|(\S+): line (\d+)-(\d+)\s*\[\d+\]\s*$)");
    std::vector<Run> runs;
    for (const std::string &text : linesOf(output)) {
        std::smatch match;
        // Lines of another form, such as headings or empty lines, are passed over and do not count
        // as an error.
        if (std::regex_match(text, match, line)) {
            runs.push_back({match[1], match[4], std::stoi(match[2]), std::stoi(match[3]),
                            std::stoi(match[5]), std::stoi(match[6])});
        }
    }
    return runs;
}

std::string cutLines(const std::vector<std::string> &lines, int first, int last)
{
    std::string text;
    for (int l = std::max(first, 1); l <= last && l <= static_cast<int>(lines.size()); l++) {
        if (static_cast<size_t>(l - first) >= passageLines) {
            text += u(u8"……（后面省略）\n");
            break;
        }
        std::string line = lines[static_cast<size_t>(l - 1)];
        if (line.size() > 200) {
            // line[end] is the first byte to be dropped. If it is a UTF-8 continuation byte
            // (10xxxxxx), the cut would split a character, so it moves back to that character's
            // first byte. For a three-byte character at 199 to 201 the cut moves from 200 to 199.
            size_t end = 200;
            while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
                end--; // not inside a character
            }
            line.resize(end);
            line += u(u8"……");
        }
        text += visibleControls(line, false) + "\n";
    }
    return text;
}

// The base sources of a program: the course's example and the teacher's
// skeletons.
std::vector<std::pair<std::string, std::string>>
basesOf(const std::string &program, const std::string &project, const std::string &base)
{
    // Each base is kept with a label for the page and with its raw bytes; findSimilar converts
    // them. A path that is not a regular file or cannot be read is left out silently, so the
    // callers of take may simply try names.
    std::vector<std::pair<std::string, std::string>> found; // name, bytes
    auto take = [&found](const std::string &path, const std::string &shown) {
        std::string bytes;
        if (isRegularFile(path) && readFile(path, &bytes, sourceBytes)) {
            found.push_back({shown, bytes});
        }
    };
    if (!project.empty() && isFolder(project)) {
        // The course's examples are looked for exactly one folder down, as
        // project/topic/program.cpp, in every topic folder, since the topic of the program is not
        // known here.
        for (const auto &[topic, kind] : folderEntries(project)) {
            if (kind == EntryKind::folder) {
                take(project + separator() + topic + separator() + program + ".cpp",
                     u(u8"课程的例子 ") + topic + "/" + program + ".cpp");
            }
        }
    }
    if (!base.empty()) {
        for (const char *extension : {".cpp", ".c"}) {
            take(base + separator() + program + extension,
                 u(u8"教师的框架 ") + program + extension);
        }
        // A skeleton may also be a folder of several sources. Headers count here too, since
        // students may have copied from them.
        std::string folder = base + separator() + program;
        if (isFolder(folder)) {
            for (const std::string &file : filesIn(folder)) {
                if (endsWithNoCase(file, ".cpp") || endsWithNoCase(file, ".c") ||
                    endsWithNoCase(file, ".h")) {
                    take(folder + separator() + file,
                         u(u8"教师的框架 ") + program + "/" + nameAsUtf8(file));
                }
            }
        }
    }
    return found;
}

} // namespace

Similarity findSimilar(const std::vector<Student> &students,
                       const std::vector<std::string> &programs, const std::string &project,
                       const std::string &base, const std::string &work)
{
    Similarity result;
    if (kWindows) {
        result.why = u(u8"selfcheck.exe 不带比较工具（sim_c 只在 Linux 上有）");
        return result;
    }
    // Set before the work and taken back at each failure. Pairs of earlier exercises may already
    // be in the result by then, so a reader has to look at computed before pairs, as both reports
    // do.
    result.computed = true;
    for (const std::string &program : programs) {
        std::string folder = work + separator() + program;
        if (!makeFolders(folder)) {
            result.computed = false;
            result.why = u(u8"无法建立工作文件夹");
            return result;
        }
        // The students' sources as UTF-8, under names of the checker's.
        std::map<std::string, size_t> studentOf;               // file -> student
        // This copy is never blanked. The passages are cut from it at the end, so they show what
        // the student wrote.
        std::map<std::string, std::vector<std::string>> lines; // file -> its lines
        std::vector<std::string> files;
        // The student's index is part of the file name: students[3] becomes s3.cpp. Students
        // without a usable source leave a gap in the numbers, and studentOf leads back from the
        // name sim_c prints.
        for (size_t s = 0; s < students.size(); s++) {
            const Submission *submission = submissionOf(students[s], program);
            std::string bytes;
            if (submission == nullptr || endsWithNoCase(submission->file, ".exe") ||
                !readFile(absolutePath(submission->file), &bytes, sourceBytes)) {
                continue;
            }
            std::string name = "s" + std::to_string(s) + ".cpp";
            studentOf[name] = s;
            lines[name] = linesOf(asUtf8(bytes));
            files.push_back(name);
        }
        if (files.size() < 2) {
            continue;
        }
        // What they share with the bases is blanked out.
        std::vector<std::pair<std::string, std::string>> bases = basesOf(program, project, base);
        std::vector<std::string> baseFiles;
        // Only a base that was really written is given to sim_c and named on the page as left out.
        for (size_t b = 0; b < bases.size(); b++) {
            std::string name = "b" + std::to_string(b) + ".cpp";
            if (writeFile(folder + separator() + name, asUtf8(bases[b].second))) {
                baseFiles.push_back(name);
                result.bases.push_back(program + u(u8"：") + bases[b].first);
            }
        }
        std::map<std::string, std::vector<std::string>> blanked = lines;
        // The files must be on disk before the first run, and this is also the version the later
        // runs read when there are no bases.
        for (const std::string &file : files) {
            writeFile(folder + separator() + file, joined(blanked[file]));
        }
        std::string output;
        if (!baseFiles.empty()) {
            // The names before "/" are the new files, those after it the old ones. With -S the new
            // files are compared with the old ones only, so what two students share with each
            // other is not blanked here.
            std::vector<std::string> options = {"-n", "-S", "-r", std::to_string(kSimilarRun),
                                                "-w", "200"};
            options.insert(options.end(), files.begin(), files.end());
            options.push_back("/");
            options.insert(options.end(), baseFiles.begin(), baseFiles.end());
            if (!runSim(folder, options, &output, &result.why)) {
                result.computed = false;
                return result;
            }
            // Only the fileA side is blanked, and only if it is a student's file. A run of 13-24
            // clears elements 12 to 23. Lines are emptied rather than erased, so the numbers of
            // later runs still fit, and a line only partly shared goes as a whole.
            for (const Run &run : runsOf(output)) {
                auto found = blanked.find(run.fileA);
                for (int l = run.firstA; found != blanked.end() && l <= run.lastA &&
                                         l <= static_cast<int>(found->second.size());
                     l++) {
                    found->second[static_cast<size_t>(l - 1)].clear();
                }
            }
            // Writes the blanked text over the first version, since the next two runs read the
            // files from the disk.
            for (const std::string &file : files) {
                writeFile(folder + separator() + file, joined(blanked[file]));
            }
        }
        // The pairs: each file's share of the other's material.
        std::vector<std::string> options = {"-p",
                                            "-e",
                                            "-s",
                                            "-r",
                                            std::to_string(kSimilarRun),
                                            "-t",
                                            std::to_string(kSimilarPercent)};
        // -e compares the files two by two and -s leaves out a file with itself. The percentages
        // may differ by direction, so one pair of students can come up twice in the output.
        options.insert(options.end(), files.begin(), files.end());
        output.clear();
        if (!runSim(folder, options, &output, &result.why)) {
            result.computed = false;
            return result;
        }
        static const std::regex percentLine(R"(^(\S+) consists for (\d+) % of (\S+) material$)");
        std::map<std::pair<size_t, size_t>, int> percents;
        for (const std::string &text : linesOf(output)) {
            std::smatch match;
            if (std::regex_match(text, match, percentLine) && studentOf.count(match[1]) != 0 &&
                studentOf.count(match[3]) != 0) {
                // Both directions fall under one key, smaller index first, and the larger share
                // wins. If s3.cpp has 62 % of s7.cpp and s7.cpp has 80 % of s3.cpp, the pair (3,
                // 7) gets 80. A new key starts at 0.
                size_t a = studentOf[match[1]], b = studentOf[match[3]];
                std::pair<size_t, size_t> key = {std::min(a, b), std::max(a, b)};
                percents[key] = std::max(percents[key], std::stoi(match[2]));
            }
        }
        // No pair reached the threshold, so the third run would have nothing to explain.
        if (percents.empty()) {
            continue;
        }
        // The passages they share.
        options = {"-n", "-e", "-s", "-r", std::to_string(kSimilarRun), "-w", "200"};
        options.insert(options.end(), files.begin(), files.end());
        output.clear();
        if (!runSim(folder, options, &output, &result.why)) {
            result.computed = false;
            return result;
        }
        std::vector<Run> runs = runsOf(output);
        for (const auto &[key, percent] : percents) {
            SimilarPair pair;
            pair.program = program;
            pair.a = key.first;
            pair.b = key.second;
            pair.percent = percent;
            // The key is ordered, so fileA always belongs to the student with the smaller index.
            std::string fileA = "s" + std::to_string(key.first) + ".cpp";
            std::string fileB = "s" + std::to_string(key.second) + ".cpp";
            for (const Run &run : runs) {
                if (pair.passages.size() >= passagesShown) {
                    break;
                }
                // sim_c may name the two files in either order. When they come the other way round
                // the ranges are swapped below, so that the A side of a passage stays with pair.a.
                bool straight = run.fileA == fileA && run.fileB == fileB;
                if (!straight && !(run.fileA == fileB && run.fileB == fileA)) {
                    continue;
                }
                SharedPassage passage;
                passage.firstA = straight ? run.firstA : run.firstB;
                passage.lastA = straight ? run.lastA : run.lastB;
                passage.firstB = straight ? run.firstB : run.firstA;
                passage.lastB = straight ? run.lastB : run.lastA;
                // The ranges come from the blanked files but are applied to the unblanked text;
                // this works because blanking never removes a line.
                passage.textA = cutLines(lines[fileA], passage.firstA, passage.lastA);
                passage.textB = cutLines(lines[fileB], passage.firstB, passage.lastB);
                pair.passages.push_back(passage);
            }
            result.pairs.push_back(pair);
        }
    }
    // Orders the pairs of all exercises together, highest share first. Stability keeps equal
    // percentages in the order of the exercises and then of the students.
    std::stable_sort(
        result.pairs.begin(), result.pairs.end(),
        [](const SimilarPair &x, const SimilarPair &y) { return x.percent > y.percent; });
    return result;
}

// One row per pair, with the line ranges of a side in one cell, as in "13-24 40-52". The ranges
// are those of the kept passages, so at most passagesShown of them. students must be the list
// given to findSimilar, since the pairs hold indices into it.
std::string similarityCsv(const Similarity &similarity, const std::vector<Student> &students)
{
    std::string out = "\xEF\xBB\xBF";
    out += "program,student_a,student_b,percent,lines_a,lines_b\r\n";
    // The header stays even without a comparison, and the reason takes the place of the rows, so
    // an empty list is not mistaken for "nothing similar".
    if (!similarity.computed) {
        return out + csvCell(u(u8"没有比较：") + similarity.why) + "\r\n";
    }
    for (const SimilarPair &pair : similarity.pairs) {
        std::string linesA, linesB;
        for (const SharedPassage &passage : pair.passages) {
            linesA += linesA.empty() ? "" : " ";
            linesA += std::to_string(passage.firstA) + "-" + std::to_string(passage.lastA);
            linesB += linesB.empty() ? "" : " ";
            linesB += std::to_string(passage.firstB) + "-" + std::to_string(passage.lastB);
        }
        out += csvCell(pair.program) + "," + csvCell(students[pair.a].name) + "," +
               csvCell(students[pair.b].name) + "," + std::to_string(pair.percent) + "," +
               csvCell(linesA) + "," + csvCell(linesB) + "\r\n";
    }
    return out;
}

std::string similarityHtml(const Similarity &similarity, const std::vector<Student> &students)
{
    std::string out = u(u8"<section id=\"similarity\">\n<h2>相似的作业</h2>\n");
    if (!similarity.computed) {
        return out + u(u8"<p class=\"not-computed\">没有比较相似度：") +
               escapeHtml(similarity.why) + "</p>\n</section>\n";
    }
    out += u(u8"<p>同一练习的两份源文件，一份有 ") + std::to_string(kSimilarPercent) +
           u(u8" % 以上的内容（连续 ") + std::to_string(kSimilarRun) +
           u(u8" 个记号以上，不管变量名、排版和函数的顺序）在另一份里。和课程的例子、教师的框架相同"
             u8"的部分不算。</p>\n");
    if (!similarity.bases.empty()) {
        out += u(u8"<p class=\"bases\">不算的部分：");
        for (size_t i = 0; i < similarity.bases.size(); i++) {
            out += (i > 0 ? u(u8"；") : "") + escapeHtml(similarity.bases[i]);
        }
        out += "</p>\n";
    }
    if (similarity.pairs.empty()) {
        out += u(u8"<p>没有相似的作业。</p>\n");
    }
    // The pairs come sorted by percentage, so the ones named in full are the most alike of their
    // exercise and the ones only counted are the least alike.
    std::map<std::string, size_t> named, unnamed; // per exercise
    for (const SimilarPair &pair : similarity.pairs) {
        if (named[pair.program] >= pairsNamed) {
            unnamed[pair.program]++;
            continue;
        }
        named[pair.program]++;
        const std::string &a = students[pair.a].name, &b = students[pair.b].name;
        out += "<div class=\"pair\" data-program=\"" + escapeHtml(pair.program) + "\">\n<h3>" +
               escapeHtml(pair.program) + u(u8"：") + escapeHtml(a) + u(u8" 和 ") + escapeHtml(b) +
               u(u8"（") + std::to_string(pair.percent) + u(u8" %）</h3>\n");
        // Checked after the heading has been added, so a pair past the limit is still named and
        // only its passages are dropped. The size never shrinks, so this holds for all pairs after
        // it as well.
        if (out.size() > sectionBytes) {
            out += u(u8"<p>（页面已经很长，相同的段落见 class-similarity.csv 的行号。）</p>\n");
            out += "</div>\n";
            continue;
        }
        for (const SharedPassage &passage : pair.passages) {
            out += "<table class=\"passage\"><tr><th>" + escapeHtml(a) + u(u8" 第 ") +
                   std::to_string(passage.firstA) + u(u8"–") + std::to_string(passage.lastA) +
                   u(u8" 行</th><th>") + escapeHtml(b) + u(u8" 第 ") +
                   std::to_string(passage.firstB) + u(u8"–") + std::to_string(passage.lastB) +
                   u(u8" 行</th></tr>\n<tr><td><pre>") + escapeHtml(passage.textA) +
                   "</pre></td><td><pre>" + escapeHtml(passage.textB) +
                   "</pre></td></tr></table>\n";
        }
        out += "</div>\n";
    }
    for (const auto &[program, count] : unnamed) {
        out += "<p>" + escapeHtml(program) + u(u8"：另有 ") + std::to_string(count) +
               u(u8" 对相似，见 class-similarity.csv。</p>\n");
    }
    return out + "</section>\n";
}

} // namespace selfcheck
