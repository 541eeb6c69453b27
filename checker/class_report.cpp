// The class check's two reports: the CSV for a spreadsheet and the page
// for a browser, both UTF-8. The page is one file that needs nothing else
// (no network, no other files): a grid of students by programs, and the
// terminal's feedback on a student's failing cases behind each cell.
#include "class_mode.h"

#include "grades.h"

#include "cases/cases.h"
#include "text.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace selfcheck {

namespace {

// The page is UTF-8, whatever the execution charset of the checker's texts.
const char *u(const char8_t *text)
{
    // In C++20 a u8 literal has the type char8_t, which std::string does not take. Reading its
    // bytes through a char pointer is allowed by the language, and the pointer stays valid because
    // a literal lives as long as the program.
    return reinterpret_cast<const char *>(text);
}

// Passed and total cases, split into the basic tier and everything else. A robust case that fails
// raises robustTotal only.
struct Counts {
    int basicPassed = 0, basicTotal = 0, robustPassed = 0, robustTotal = 0;
};

// Tallies a report's runs by tier, for the CSV row and for the grid cell with its details.
Counts countsOf(const Report &report)
{
    Counts counts;
    // A failed build keeps four zeros whatever runs holds, so its CSV row reads 0,0,0,0 and the
    // verdict column carries the reason.
    if (!report.built) {
        return counts;
    }
    for (const CaseRun &run : report.runs) {
        bool basic = run.tier == cases::Tier::basic;
        (basic ? counts.basicTotal : counts.robustTotal)++;
        (basic ? counts.basicPassed : counts.robustPassed) += run.verdict.passed ? 1 : 0;
    }
    return counts;
}

// The returned word is used in three ways: as the CSV's verdict, as the CSS class that colours a
// grid cell, and in comparisons with "pass". Changing a word means changing the style sheet and
// those comparisons too. The fourth verdict, missing, is written by the callers, since there is no
// report to ask.
std::string verdictOf(const Report &report)
{
    if (!report.built) {
        return "build-error";
    }
    return report.exitStatus() == 0 ? "pass" : "fail";
}

// The distinct causes of the failed cases of a tier, in the order they
// first fail.
std::string causesOf(const Report &report, bool basic = true)
{
    std::string causes;
    std::set<std::string> seen;
    for (const CaseRun &run : report.runs) {
        // The insert stands last, so only failed runs of the wanted tier enter the set, and its
        // result is true only for a cause not yet seen. Failures with causes a, b, a give "a b".
        if ((run.tier == cases::Tier::basic) == basic && !run.verdict.passed &&
            seen.insert(run.verdict.cause).second) {
            causes += (causes.empty() ? "" : " ") + run.verdict.cause;
        }
    }
    return causes;
}

// What the terminal shows for the failed cases, as UTF-8 text: their
// lines, then each cause with its cases and details, cut as the terminal
// cuts them.
std::string failedCasesText(const Report &report)
{
    std::string text;
    // The console is handed the string, so what printCase and printFailures print collects in text
    // instead of going to a terminal.
    Console console(&text, true);
    for (const CaseRun &run : report.runs) {
        if (!run.verdict.passed) {
            printCase(console, report, run);
        }
    }
    printFailures(console, report);
    return text;
}

// GBK as UTF-8, a text that does not decode shown as a name is.
std::string shownAsUtf8(const std::string &gbk)
{
    std::string utf8;
    // When the decoding fails, whatever it left in utf8 is ignored and the original bytes are
    // converted afresh by nameAsUtf8.
    return gbkToUtf8(gbk, &utf8) ? utf8 : nameAsUtf8(gbk);
}

// A cell's text is what the terminal shows, already cut; this caps it
// again, so that no student's output can make the page heavy.
const size_t kCellBytes = 64 << 10;

// Takes UTF-8 only, because the cut looks for character boundaries. Callers cap first and escape
// afterwards, so an HTML entity is never cut in half; the escaped text may then be longer than the
// cap.
std::string capped(const std::string &utf8)
{
    if (utf8.size() <= kCellBytes) {
        return utf8;
    }
    size_t end = kCellBytes;
    // Bytes of the form 10xxxxxx continue a character. If a three-byte character starts at 65535,
    // the byte at 65536 is a continuation, so end steps back to 65535 and the whole character is
    // dropped. Reading utf8[end] is in range because the text is longer than the cap here.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
        end--; // not inside a character
    }
    // The number shown is counted from the moved end: a text of 70000 bytes cut at 65535 reports
    // 4465 bytes left out.
    return utf8.substr(0, end) + u(u8"\n……（后面省略了 ") + std::to_string(utf8.size() - end) +
           u(u8" 字节）\n");
}

// The lines about the source the terminal shows whatever the verdict
// (void main, getch, ...), and for a failed build the hints.
std::string hintLines(const Report &report)
{
    std::string out;
    for (const SourceWarning &warning : report.hints.warnings) {
        out += utf8Of(warningLine(warning)) + "\n";
    }
    if (!report.built) {
        for (const Hint &hint : hintsFor(report)) {
            out += utf8Of(hint.text) + "\n";
        }
    }
    // Empty for a built program without warnings; classHtml then writes no hints block.
    return out;
}

// Decides which failures enter the table of causes. With robustCounts off, robust failures stay
// out of that table, but the CSV's robust_causes column and the cell's details still show them.
bool counted(const CaseRun &run, const Scoring &scoring)
{
    return run.tier == cases::Tier::basic || scoring.robustCounts;
}

// What the class got wrong: for each exercise how many passed; for each
// cause, build failure and habit of the sources, which students, with its
// explanation once.
std::string summary(const std::vector<Student> &students, const Scoring &scoring,
                    const std::map<const Submission *, std::string> &cellIds)
{
    std::string out = u(u8"<section id=\"summary\">\n<h2>全班的情况</h2>\n"
                        u8"<table id=\"by-exercise\"><thead><tr><th>练习</th><th>通过</th>"
                        u8"<th>交了</th><th>没交</th><th>平均分</th></tr></thead><tbody>\n");
    // The average is taken over the whole class, so a student without the program counts as 0:
    // scores of 10 and 5 among three students average 5.
    size_t everyone = students.size();
    for (const std::string &program : scoring.programs) {
        size_t passed = 0, handed = 0;
        double sum = 0;
        for (const Student &student : students) {
            const Submission *submission = submissionOf(student, program);
            if (submission != nullptr) {
                handed++;
                passed += verdictOf(submission->report) == "pass" ? 1u : 0u;
                sum += exerciseScore(*submission, scoring);
            }
        }
        out += "<tr data-program=\"" + escapeHtml(program) + "\"><th>" + escapeHtml(program) +
               "</th><td class=\"passed\">" + std::to_string(passed) + "</td><td>" +
               std::to_string(handed) + "</td><td>" + std::to_string(everyone - handed) +
               "</td><td>" + scoreText(everyone == 0 ? 0 : sum / static_cast<double>(everyone)) +
               "</td></tr>\n";
    }
    out += "</tbody></table>\n";
    // Each problem: its code, title, explanation, and per student the cells.
    struct Problem {
        std::string code, title, text;
        // The pointers borrow from the students vector that the caller passed, so it must not
        // change while the page is being built. Each student appears once per problem, with the
        // submissions that show it.
        std::vector<std::pair<const Student *, std::vector<const Submission *>>> students;
    };
    std::vector<Problem> problems;
    auto add = [&problems](const std::string &code, const std::string &title,
                           const std::string &text, const Student *student,
                           const Submission *submission) {
        // Problems are keyed by code alone, and the title and text of the first occurrence stay
        // for all later ones. Causes and warning codes share this list, so a code used for both
        // would merge into one row.
        auto found = std::find_if(problems.begin(), problems.end(),
                                  [&code](const Problem &p) { return p.code == code; });
        if (found == problems.end()) {
            problems.push_back({code, title, text, {}});
            // push_back may move the vector's elements and invalidate found, so it is set again to
            // the new last element.
            found = problems.end() - 1;
        }
        // Comparing with the last entry is enough only because the loops below finish one student
        // before the next, and one program before the next. With the loops swapped, a student
        // would be listed several times and the count column would be too high.
        if (found->students.empty() || found->students.back().first != student) {
            found->students.push_back({student, {}});
        }
        std::vector<const Submission *> &cells = found->students.back().second;
        // A program that fails three cases for the same cause gets one link, not three.
        if (cells.empty() || cells.back() != submission) {
            cells.push_back(submission);
        }
    };
    for (const Student &student : students) {
        for (const std::string &program : scoring.programs) {
            const Submission *submission = submissionOf(student, program);
            if (submission == nullptr) {
                continue;
            }
            const Report &report = submission->report;
            // There is no early exit after a failed build: the source's warnings are still added
            // below, so one submission can stand under build-error and under a habit as well.
            if (!report.built) {
                add("build-error", u(u8"编译失败"),
                    u(u8"程序没有编译成功，一个用例也没有运行，得 0 分。点格子看编译器的信息。"),
                    &student, submission);
            }
            for (const CaseRun &run : report.runs) {
                // A run without a row is left out of this table, though countsOf and causesOf
                // still take it into account.
                if (!run.verdict.passed && counted(run, scoring) && run.row != nullptr) {
                    add(run.verdict.cause, utf8Of(causeTitle(run.verdict.cause)),
                        utf8Of(explanation(report, run)), &student, submission);
                }
            }
            for (const SourceWarning &warning : report.hints.warnings) {
                add(warning.code, u(u8"源文件的写法"), utf8Of(warning.message), &student,
                    submission);
            }
        }
    }
    // The most widespread problem comes first. The sort is stable, so problems with equally many
    // students keep the order in which they were first met.
    std::stable_sort(problems.begin(), problems.end(), [](const Problem &a, const Problem &b) {
        return a.students.size() > b.students.size();
    });
    out += u(u8"<h3>没有通过的原因</h3>\n");
    // The table below is written in either case, with an empty body when there is nothing to list.
    if (problems.empty()) {
        out += u(u8"<p>没有。</p>\n");
    }
    out += u(u8"<table id=\"by-cause\"><thead><tr><th>原因</th><th>学生数</th><th>学生</th>"
             u8"<th>说明和改法</th></tr></thead><tbody>\n");
    for (const Problem &problem : problems) {
        out += "<tr class=\"cause\" data-cause=\"" + escapeHtml(problem.code) + "\"><th>" +
               escapeHtml(problem.title) + u(u8"（") + escapeHtml(problem.code) + u(u8"）") +
               "</th><td class=\"count\">" + std::to_string(problem.students.size()) +
               "</td><td class=\"students\">";
        for (size_t i = 0; i < problem.students.size(); i++) {
            out += i > 0 ? u(u8"、") : "";
            out += escapeHtml(problem.students[i].first->name) + u(u8"（");
            const std::vector<const Submission *> &cells = problem.students[i].second;
            for (size_t c = 0; c < cells.size(); c++) {
                // The lookup is by address, so it relies on submissionOf giving the same element
                // here as when classHtml numbered the cells. The map is const, which rules out
                // operator[], hence the find and the fallback to an empty id.
                auto id = cellIds.find(cells[c]);
                out += c > 0 ? " " : "";
                // The link carries the same data-detail attribute as a grid cell, so the script's
                // one click handler serves both.
                out += "<span class=\"jump\" data-detail=\"" +
                       (id == cellIds.end() ? std::string() : id->second) + "\">" +
                       escapeHtml(cells[c]->program) + "</span>";
            }
            out += u(u8"）");
        }
        out += "</td><td><pre class=\"why\">" + escapeHtml(capped(problem.text)) +
               "</pre></td></tr>\n";
    }
    out += "</tbody></table>\n</section>\n";
    return out;
}

// Looks at both tiers without asking counted(), so a robust failure is shown in the details even
// when robustCounts is off.
bool anyFailed(const Report &report)
{
    for (const CaseRun &run : report.runs) {
        if (!run.verdict.passed) {
            return true;
        }
    }
    return false;
}

// The classes pass, fail and build-error are the words verdictOf returns. The legend in classHtml
// repeats the four background colours inline, so a colour changed here must be changed there too.
const char *const style = R"(
body { font-family: "WenQuanYi Micro Hei", "Microsoft YaHei", sans-serif; margin: 1em; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 2px 5px; text-align: center; font-size: 13px; }
th.program { writing-mode: vertical-rl; white-space: nowrap; }
td.pass { background: #7ccf7c; }
td.fail { background: #f0a35e; }
td.build-error { background: #e05656; color: #fff; }
td.missing { background: #eee; color: #999; }
td.cell { cursor: pointer; }
td.selected { outline: 3px solid #1b5fc1; }
span.jump { color: #1b5fc1; cursor: pointer; text-decoration: underline; }
#by-cause td, #by-cause th { text-align: left; vertical-align: top; }
pre.why { margin: 0; }
table.passage { margin: 0.5em 0; }
table.passage td { text-align: left; vertical-align: top; }
pre { background: #f6f6f6; border: 1px solid #ccc; padding: 0.5em; white-space: pre-wrap; }
.legend span { display: inline-block; padding: 1px 8px; margin-right: 6px; }
)";

// A click on a cell (or a link ending in #detail-N) shows that cell's
// details and hides the others.
const char *const script = R"(
function show(id) {
  var sections = document.querySelectorAll('section.detail');
  for (var i = 0; i < sections.length; i++) sections[i].hidden = sections[i].id !== id;
  var cells = document.querySelectorAll('td.cell');
  for (var j = 0; j < cells.length; j++)
    cells[j].classList.toggle('selected', cells[j].getAttribute('data-detail') === id);
  var shown = document.getElementById(id);
  document.getElementById('none').hidden = shown !== null;
  if (shown) shown.scrollIntoView();
}
document.addEventListener('click', function (event) {
  var cell = event.target.closest('td.cell, span.jump');
  if (cell) { location.hash = cell.getAttribute('data-detail'); show(cell.getAttribute('data-detail')); }
});
window.addEventListener('hashchange', function () { show(location.hash.substring(1)); });
show(location.hash.substring(1));
document.body.setAttribute('data-ready', 'yes');
)";

} // namespace

std::string csvCell(const std::string &text)
{
    std::string cell = text;
    // The leading quote is added before the test for quoting, so a cell can get both: =1,2 becomes
    // "'=1,2" with the double quotes around the whole. The rule looks at the first character only,
    // so a text such as -x is changed as well.
    if (!cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@' ||
                          cell[0] == '\t' || cell[0] == '\r')) {
        cell = "'" + cell;
    }
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        return cell;
    }
    std::string quoted = "\"";
    for (char c : cell) {
        // Inside a quoted cell a double quote is written twice: a"b becomes "a""b".
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

// Writes one row for every pair of student and program, in the order of students and then of
// scoring.programs, so the number of rows does not depend on what was handed in.
std::string classCsv(const std::vector<Student> &students, const Scoring &scoring)
{
    std::string out = "\xEF\xBB\xBF"; // the BOM: Excel then reads the Chinese as UTF-8
    // The eleven columns here must match, in number and order, both kinds of row written below.
    out += "student,program,basic_passed,basic_total,robust_passed,robust_total,verdict,causes,"
           "robust_causes,score,file\r\n";
    for (const Student &student : students) {
        for (const std::string &program : scoring.programs) {
            const Submission *submission = submissionOf(student, program);
            if (submission == nullptr) {
                // After missing come two empty cause columns, the score 0 and an empty file name,
                // which fills the row up to eleven columns.
                out += csvCell(student.name) + "," + csvCell(program) + ",0,0,0,0,missing,,,0,\r\n";
                continue;
            }
            Counts counts = countsOf(submission->report);
            // Names, causes and paths go through csvCell because they may hold commas or quotes;
            // the counts and the verdict words are written directly, as they need no quoting.
            out += csvCell(student.name) + "," + csvCell(submission->program) + "," +
                   std::to_string(counts.basicPassed) + "," + std::to_string(counts.basicTotal) +
                   "," + std::to_string(counts.robustPassed) + "," +
                   std::to_string(counts.robustTotal) + "," + verdictOf(submission->report) + "," +
                   csvCell(causesOf(submission->report)) + "," +
                   csvCell(causesOf(submission->report, false)) + "," +
                   scoreText(exerciseScore(*submission, scoring)) + "," +
                   csvCell(submission->shown) + "\r\n";
        }
    }
    return out;
}

// Builds the page in one string: the cells get their ids first, then come the summary, the grid,
// the detail sections and the lists of files. Plain text passes through escapeHtml on its way in.
std::string classHtml(const std::vector<Student> &students, const Scoring &scoring,
                      const std::vector<std::string> &strays, const std::string &title,
                      const std::string &notice, const std::vector<std::string> &refused,
                      const std::string &similarity)
{
    const std::vector<std::string> &programs = scoring.programs;
    std::string out = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += u(u8"<title>班级自测：") + escapeHtml(title) + "</title>\n<style>" + style +
           "</style>\n</head>\n<body>\n";
    out += u(u8"<h1>班级自测：") + escapeHtml(title) + "</h1>\n";
    if (!notice.empty()) {
        out += "<p class=\"notice\">" + escapeHtml(notice) + "</p>\n";
    }
    out += u(u8"<p class=\"legend\"><span style=\"background:#7ccf7c\">通过</span><span "
             u8"style=\"background:#f0a35e\">没有通过</span><span "
             u8"style=\"background:#e05656;color:#fff\">编译失败</span><span "
             u8"style=\"background:#eee\">没有交</span> 点一个格子看没有通过的用例。</p>\n");
    // The cells' ids, for the summary's links to them.
    std::map<const Submission *, std::string> cellIds;
    // Ids run from detail-1, student by student and program by program. They are given out before
    // the grid is built because the summary stands above it and already links to the cells.
    int next = 0;
    for (const Student &student : students) {
        for (const std::string &program : programs) {
            const Submission *found = submissionOf(student, program);
            if (found != nullptr) {
                cellIds[found] = "detail-" + std::to_string(++next);
            }
        }
    }
    out += summary(students, scoring, cellIds);
    out += u(u8"<h2>每个学生</h2>\n<table id=\"grid\">\n<thead><tr><th>学生</th>");
    for (const std::string &program : programs) {
        out += "<th class=\"program\">" + escapeHtml(program) + "</th>";
    }
    out += u(u8"<th>通过</th><th>得分</th></tr></thead>\n<tbody>\n");
    // Both tallies are indexed by column, in the order of programs, and feed the footer.
    std::vector<int> programPassed(programs.size(), 0), programFound(programs.size(), 0);
    // The details are collected in the same walk that writes the grid, but kept apart, since the
    // sections have to follow the finished table.
    std::string details;
    for (const Student &student : students) {
        out += "<tr><th class=\"student\">" + escapeHtml(student.name) + "</th>";
        int passed = 0;
        for (size_t p = 0; p < programs.size(); p++) {
            const Submission *found = submissionOf(student, programs[p]);
            if (found == nullptr) {
                // This cell lacks the class cell and a data-detail, so a click on it does nothing,
                // and no section is written for it.
                out += u(u8"<td class=\"missing\">—</td>");
                continue;
            }
            const Report &report = found->report;
            std::string verdict = verdictOf(report);
            Counts counts = countsOf(report);
            programFound[p]++;
            if (verdict == "pass") {
                passed++;
                programPassed[p]++;
            }
            std::string id = cellIds[found];
            // The colour follows the verdict, while the figure in the cell counts the basic cases
            // only; the robust count is found in the details.
            out += "<td class=\"cell " + verdict + "\" data-detail=\"" + id + "\" title=\"" +
                   escapeHtml(student.name + " " + programs[p]) + "\">";
            // The literal is wrapped in std::string to give both branches the same type. The
            // additions bind tighter than the conditional, so the whole "3/5" belongs to the
            // second branch.
            out += verdict == "build-error" ? std::string(u(u8"编译失败"))
                                            : std::to_string(counts.basicPassed) + "/" +
                                                  std::to_string(counts.basicTotal);
            out += "</td>";
            // Sections start hidden; the script shows the one whose id matches the clicked cell's
            // data-detail.
            details += "<section class=\"detail\" id=\"" + id + "\" hidden>\n<h2>" +
                       escapeHtml(student.name) + u(u8" · ") + escapeHtml(programs[p]) + "</h2>\n";
            details += u(u8"<p>文件：") + escapeHtml(found->shown) + u(u8"　得分：") +
                       scoreText(exerciseScore(*found, scoring)) + "</p>\n";
            if (!report.built) {
                // The order matters: decode to UTF-8, then cap, which needs UTF-8, then escape.
                details += u(u8"<p>编译失败，编译器的信息如下：</p>\n<pre class=\"build\">") +
                           escapeHtml(capped(shownAsUtf8(buildMessage(report)))) + "</pre>\n";
            } else {
                details += u(u8"<p>基本：通过 ") + std::to_string(counts.basicPassed) + "/" +
                           std::to_string(counts.basicTotal) + u(u8"　健壮：通过 ") +
                           std::to_string(counts.robustPassed) + "/" +
                           std::to_string(counts.robustTotal) + "</p>\n";
                // The choice rests on the runs themselves and not on the verdict, so any failed
                // run brings its session text onto the page.
                details += !anyFailed(report)
                               ? u(u8"<p>所有用例都通过了。</p>\n")
                               : "<pre class=\"session\">" +
                                     escapeHtml(capped(failedCasesText(report))) + "</pre>\n";
            }
            std::string hints = hintLines(report);
            if (!hints.empty()) {
                details += "<pre class=\"hints\">" + escapeHtml(capped(hints)) + "</pre>\n";
            }
            details += "</section>\n";
        }
        double score = 0;
        // The score is summed over the student's submissions and not over the columns; a student
        // with none gets 0.
        for (const Submission &submission : student.submissions) {
            score += exerciseScore(submission, scoring);
        }
        // The denominator is the number of programs in the assignment, so programs not handed in
        // count against the student.
        out += "<td class=\"total\">" + std::to_string(passed) + "/" +
               std::to_string(programs.size()) + "</td><td class=\"score\">" + scoreText(score) +
               "</td></tr>\n";
    }
    out += u(u8"</tbody>\n<tfoot><tr><th>通过</th>");
    for (size_t p = 0; p < programs.size(); p++) {
        // Here the denominator is only those who handed the program in: with 30 students, 20
        // versions and 15 passes the footer shows 15/20.
        out += "<td class=\"total\">" + std::to_string(programPassed[p]) + "/" +
               std::to_string(programFound[p]) + "</td>";
    }
    out += "<td></td><td></td></tr></tfoot>\n</table>\n";
    // The details and similarity go in unescaped, so similarity has to be finished HTML. The
    // script looks up the paragraph with the id none and hides it while a section is shown.
    out += u(u8"<p id=\"none\">（点一个格子看详情。）</p>\n") + details + similarity;
    out += u(u8"<h2>其他文件</h2>\n<ul id=\"others\">\n");
    for (const std::string &file : strays) {
        out += "<li class=\"unmatched\">" + escapeHtml(file) + u(u8"（不在学生的文件夹里）</li>\n");
    }
    for (const std::string &entry : refused) {
        out += "<li class=\"refused\">" + escapeHtml(entry) + "</li>\n";
    }
    for (const Student &student : students) {
        // The name is escaped once here for the lists below; escaping it again there would show
        // the entities as text.
        std::string name = escapeHtml(student.name);
        if (!student.notOnRoster.empty()) {
            out += "<li class=\"not-on-roster\">" + name + u(u8"：不在名单里（") +
                   escapeHtml(student.notOnRoster) + u(u8"）</li>\n");
        }
        for (const std::string &file : student.unmatched) {
            out += "<li class=\"unmatched\">" + name + u(u8"：") + escapeHtml(file) + "</li>\n";
        }
        for (const std::string &file : student.notUsed) {
            out += "<li class=\"not-used\">" + name + u(u8"：") + escapeHtml(file) + "</li>\n";
        }
        for (const std::string &entry : student.refused) {
            out += "<li class=\"refused\">" + name + u(u8"：") + escapeHtml(entry) + "</li>\n";
        }
        for (const std::string &file : student.skipped) {
            out += "<li class=\"skipped\">" + name + u(u8"：") + escapeHtml(file) +
                   u(u8"（Windows 程序，在这里跳过）</li>\n");
        }
    }
    out += u(u8"</ul>\n<h2>没有交的例子</h2>\n<ul id=\"missing\">\n");
    for (const Student &student : students) {
        // Students who lack nothing get no line; for the others, handedIn tells a partly filled
        // folder from nothing handed in at all.
        if (student.missing.empty()) {
            continue;
        }
        out += "<li>" + escapeHtml(student.name) +
               (student.handedIn ? u(u8"：") : u(u8"（什么都没交）："));
        for (size_t i = 0; i < student.missing.size(); i++) {
            out += i > 0 ? " " : "";
            out += escapeHtml(student.missing[i]);
        }
        out += "</li>\n";
    }
    // The script stands at the end of the body because it runs at once and needs the cells, the
    // sections and the none paragraph to exist. Its first call to show reads the address's hash,
    // so a link ending in a detail id opens that section on loading.
    out += "</ul>\n<script>" + std::string(script) + "</script>\n</body>\n</html>\n";
    return out;
}

} // namespace selfcheck
