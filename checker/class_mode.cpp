#include "class_mode.h"

#include "cases/cases.h"
#include "check_program.h"
#include "exercise.h"
#include "checker/sandbox.h"
#include "platform.h"
#include "report_wire.h"
#include "teacher_cases.h"
#include "text.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer build's suppressions, built in because the executor
// inside the sandbox sees no file of the project. Keep this empty but for
// races being fixed elsewhere, each with what fixes it: the sandbox's
// once-found "does bubblewrap work" flag and its reason, written by each
// thread's first batch, are being replaced by one probe made before any
// student code runs. Remove these lines with that change.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:sandboxKnown\n"
           "race:sandboxReason\n"
           "race:sandboxRuledOut\n";
}
#endif

namespace selfcheck {

namespace {

// More parallel checks than this gain nothing on any machine it runs on.
const unsigned maxWorkers = 64;
// The argument that starts the checker as the worker of one program.
const char *const workerArgument = "--class-worker";

struct ClassArguments {
    std::string folder;
    std::string out;
    std::string cases;     // the teacher's cases
    std::string exercises; // the teacher's exercises
};

// A name from a student as the reports show it: UTF-8, bytes that decode
// as neither UTF-8 nor GBK and control characters as \xNN.
std::string shownName(const std::string &bytes)
{
    std::string utf8 = nameAsUtf8(bytes);
    std::string shown;
    for (char c : utf8) {
        shown += c == '\n' ? std::string("\\x0A") : std::string(1, c);
    }
    return shown;
}

// An entry that is not opened, and why (UTF-8).
std::string refusal(const FolderEntry &entry)
{
    return shownName(entry.name) + (entry.kind == EntryKind::link
                                        ? sandbox::utf8(u8"（链接，没有打开）")
                                        : sandbox::utf8(u8"（不是普通文件，没有打开）"));
}

std::string lower(std::string text)
{
    for (char &c : text) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// Splits "month_grid.cpp" into the stem and the extension, in lower case.
void splitName(const std::string &file, std::string *stem, std::string *extension)
{
    size_t dot = file.rfind('.');
    *stem = dot == std::string::npos ? file : file.substr(0, dot);
    *extension = dot == std::string::npos ? "" : lower(file.substr(dot + 1));
}

// What is in one student's folder.
Student scanStudent(const std::string &classFolder, const std::string &folder)
{
    Student student;
    student.folder = folder;
    student.name = shownName(folder);
    std::string path = classFolder + separator() + folder;
    for (const FolderEntry &entry : listFolder(path)) {
        if (entry.kind == EntryKind::link || entry.kind == EntryKind::other) {
            student.refused.push_back(refusal(entry));
            continue;
        }
        std::string stem, extension;
        splitName(entry.name, &stem, &extension);
        bool known = !entry.folder() && exerciseKnown(stem);
        bool source = extension == "cpp" || extension == "c";
        bool exe = extension == "exe";
        bool taken = false;
        for (const Submission &submission : student.submissions) {
            taken = taken || submission.program == stem;
        }
        bool runnable = source || (kWindows && exe); // an .exe runs on Windows only
        if (known && runnable && !taken) {
            Submission submission;
            submission.program = stem;
            submission.file = path + separator() + entry.name;
            student.submissions.push_back(submission);
        } else if (known && exe) {
            student.skipped.push_back(shownName(entry.name));
        } else {
            student.unmatched.push_back(shownName(entry.name) + (entry.folder() ? "/" : ""));
        }
    }
    for (const std::string &program : exerciseNames()) {
        bool found = false;
        for (const Submission &submission : student.submissions) {
            found = found || submission.program == program;
        }
        if (!found) {
            student.missing.push_back(program);
        }
    }
    return student;
}

using TeacherRows = std::map<std::string, std::vector<cases::Case>>;

// Checks one program in this process; submission->rows are set.
void checkSubmission(Submission *submission)
{
    Report &report = submission->report;
    try {
        if (!checkOne(submission->program, submission->file, submission->rows, &report)) {
            report.built = false;
            report.buildOutput = "cannot make a temporary folder\n";
        }
    } catch (const std::exception &error) {
        report.built = false;
        report.buildOutput = std::string("self-check error: ") + error.what() + "\n";
    }
}

// Parallel checks: one per core (or SELFCHECK_JOBS), and no more than the
// free memory holds when every one of them takes the most a check can
// (a build at its memory limit, say a preprocessor bomb each), at least one.
unsigned workerCount()
{
    unsigned count = processorCount();
    const long long perJob = sandbox::runlimits::memoryPerJob();
    const char *wanted = getenv("SELFCHECK_JOBS");
    if (wanted != nullptr) {
        char *end = nullptr;
        long number = strtol(wanted, &end, 10);
        if (end != wanted && *end == '\0' && number > 0) {
            count = static_cast<unsigned>(std::min<long>(number, maxWorkers));
        }
    }
    long long available = availableMemory();
    if (available > 0) {
        long long fit = available / perJob;
        count = fit < static_cast<long long>(count) ? static_cast<unsigned>(fit) : count;
    }
    return std::max(1u, std::min(count, maxWorkers));
}

struct Pool {
    std::vector<Submission *> jobs;
    std::vector<size_t> studentOf; // the student of each job
    std::vector<Student> *students = nullptr;
    std::vector<size_t> left; // jobs not done, per student
    std::atomic<size_t> next{0};
    Lock lock;
    size_t studentsDone = 0;
    Console *console = nullptr;
    bool terminal = false;
    std::string casesFolder;     // the teacher's cases, for a worker process
    std::string exercisesFolder; // the teacher's exercises, for a worker process
    bool inProcess = false;      // each check on a thread of this process, not in a worker
};

void progress(Pool *pool, size_t student)
{
    pool->lock.take();
    if (--pool->left[student] != 0) {
        pool->lock.give();
        return;
    }
    pool->studentsDone++;
    Console &console = *pool->console;
    console.text(pool->terminal ? "\r\x1b[K" : "");
    console.text("已完成 " + std::to_string(pool->studentsDone) + "/" +
                 std::to_string(pool->students->size()) + " 名学生，当前：");
    console.text(visibleUtf8((*pool->students)[student].name));
    console.text(pool->terminal ? "" : "\n");
    console.flush();
    pool->lock.give();
}

// The report of a check that did not end with one.
void failedCheck(Submission *submission, const std::string &why)
{
    Report &report = submission->report;
    report = Report();
    report.program = submission->program;
    report.built = false;
    report.buildOutput =
        sandbox::utf8(u8"自测本身出错（self-check error），这个程序没有检查完：") + why + "\n";
}

// The bytes a worker may hand back: every case's output and errors at their
// caps, and far more.
const size_t maxReportBytes = size_t(512) << 20;

// Far more than the build and every case of a worker may take, in case the
// worker itself hangs.
double workerDeadline(const Submission &submission)
{
    return monotonicSeconds() + 300 + 60.0 * static_cast<double>(submission.rows.size());
}

// What a worker left: its report, or the reason it gave none. crash says
// how it ended when it crashed.
void takeReport(Submission *submission, const std::string &bytes, bool tooMuch, bool tooLong,
                const std::string &crash, long long status)
{
    if (tooMuch) {
        failedCheck(submission, sandbox::utf8(u8"检查结果超过 512 MB"));
    } else if (tooLong) {
        failedCheck(submission, sandbox::utf8(u8"检查它的进程超时，被停止"));
    } else if (!crash.empty()) {
        failedCheck(submission, crash);
    } else if (status != 0 || !decodeReport(bytes, submission->rows, &submission->report)) {
        failedCheck(submission, sandbox::utf8(u8"检查它的进程没有给出结果，退出状态 ") +
                                    std::to_string(status));
    }
}

// Checks one program in a process of its own, the checker started again as
// a worker: whatever goes wrong there (a crash included) is this program's
// row, and the class check goes on.
void checkInWorker(Submission *submission, const std::string &casesFolder,
                   const std::string &exercisesFolder)
{
    std::vector<std::string> arguments = {workerArgument, submission->program, submission->file};
    if (!casesFolder.empty()) {
        arguments.insert(arguments.end(), {"--cases", casesFolder});
    }
    if (!exercisesFolder.empty()) {
        arguments.insert(arguments.end(), {"--exercises", exercisesFolder});
    }
    SelfRun worker = runSelf(arguments, maxReportBytes, workerDeadline(*submission));
    if (!worker.started) {
        if (!worker.error.empty()) {
            failedCheck(submission, worker.error);
        } else {
            checkSubmission(submission); // no worker: checked here instead
        }
        return;
    }
    std::string crash;
    if (worker.exception != 0) {
        char hex[24];
        snprintf(hex, sizeof hex, "0x%08lX", worker.exception);
        crash =
            std::string(sandbox::utf8(u8"检查它的进程因异常 ")) + hex + sandbox::utf8(u8" 结束了");
    } else if (worker.signal != 0) {
        crash = sandbox::utf8(u8"检查它的进程被信号 ") + std::to_string(worker.signal) +
                sandbox::utf8(u8"（SIG") + worker.signalName + sandbox::utf8(u8"）结束了");
    }
    long long status = worker.exception != 0 ? static_cast<long long>(worker.exception)
                                             : static_cast<long long>(worker.exitStatus);
    takeReport(submission, worker.output, worker.tooMuch, worker.tooLong, crash, status);
}

// The worker: checks one program and writes its report to standard output.
//   selfcheck --class-worker PROGRAM FILE [--cases DIR] [--exercises DIR]
int workerMain(int argc, char **argv)
{
    if (argc < 4) {
        return 2;
    }
    std::string casesFolder, exercisesFolder;
    for (int i = 4; i < argc; i += 2) {
        bool cases = strcmp(argv[i], "--cases") == 0;
        if (i + 1 >= argc || (!cases && strcmp(argv[i], "--exercises") != 0)) {
            return 2;
        }
        (cases ? casesFolder : exercisesFolder) = argv[i + 1];
    }
    // Ends with the class check; the report alone goes to it.
    if (!becomeChild()) {
        return 1;
    }
    TeacherRows teacher;
    std::string problem;
    if (!casesFolder.empty() && !loadTeacherCases(casesFolder, &teacher, &problem)) {
        return 2;
    }
    if (!exercisesFolder.empty() && !useExercises(exercisesFolder, &problem)) {
        return 2;
    }
    Submission submission;
    submission.program = argv[2];
    submission.file = argv[3];
    if (!exerciseKnown(submission.program)) {
        return 2;
    }
    // For the class check's own test: the check of a file whose path holds
    // this text crashes, as a fault of the checker would.
    const char *crash = getenv("SELFCHECK_TEST_CRASH");
    if (crash != nullptr && *crash != '\0' && submission.file.find(crash) != std::string::npos) {
        crashLikeAFault();
    }
    submission.rows = exerciseRows(submission.program, teacher);
    checkSubmission(&submission);
    std::string bytes = encodeReport(submission.report, submission.rows);
    return answerParent(bytes) ? 0 : 1;
}

void work(Pool *pool)
{
    for (;;) {
        size_t at = pool->next++;
        if (at >= pool->jobs.size()) {
            return;
        }
        if (!pool->inProcess) {
            checkInWorker(pool->jobs[at], pool->casesFolder, pool->exercisesFolder);
            progress(pool, pool->studentOf[at]);
            continue;
        }
        checkSubmission(pool->jobs[at]);
        progress(pool, pool->studentOf[at]);
    }
}

void runPool(Pool *pool, unsigned workers)
{
    runThreads(workers, [pool] { work(pool); });
}

bool parseClass(int argc, char **argv, ClassArguments *arguments, std::string *problem)
{
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        if (word == "--class" && i + 1 < argc) {
            arguments->folder = argv[++i];
        } else if (word == "--out" && i + 1 < argc) {
            arguments->out = argv[++i];
        } else if (word == "--cases" && i + 1 < argc) {
            arguments->cases = argv[++i];
        } else if (word == "--exercises" && i + 1 < argc) {
            arguments->exercises = argv[++i];
        } else {
            *problem = "不认识的参数：" + word;
            return false;
        }
    }
    if (arguments->folder.empty()) {
        *problem = "要给出班级文件夹：--class 文件夹";
        return false;
    }
    if (arguments->out.empty()) {
        arguments->out = arguments->folder;
    }
    return true;
}

void classUsage(Console &console)
{
    std::string self = selfCommand();
    console.text(
        "用法：" + self +
        " --class 班级文件夹 [--out 输出文件夹] [--cases 用例文件夹] [--exercises 练习文件夹]\n"
        "  班级文件夹里每个学生一个子文件夹（文件夹名是学生的姓名或学号），\n"
        "  里面是 例子名.cpp 或 例子名.c");
    if (kWindows) {
        console.text("（或 例子名.exe）");
    }
    console.text("。结果写到输出文件夹（默认是班级文件夹）的 class-report.csv 和 "
                 "class-report.html。\n  --cases  加上教师自己的用例（见 README）。\n"
                 "  --exercises 也检查教师的练习（见 README），另写 exercise-report.csv。\n");
}

} // namespace

std::vector<std::string> filesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const FolderEntry &entry : listFolder(folder)) {
        if (!entry.folder()) {
            names.push_back(entry.name);
        }
    }
    return names;
}

std::string nameAsUtf8(const std::string &bytes)
{
    bool ascii = true;
    for (char c : bytes) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (ascii || isMultibyteUtf8(bytes)) {
        return visibleControls(bytes);
    }
    std::string out;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t length = gbkCharLength(bytes, at);
        std::string decoded;
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            out += bytes[at];
            length = 1;
        } else if (length == 2 && gbkToUtf8(bytes.substr(at, 2), &decoded)) {
            out += decoded;
        } else {
            // Kept apart from any other byte, so that names stay distinct.
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(bytes[at]));
            out += hex;
            length = 1;
        }
        at += length;
    }
    return visibleControls(out);
}

bool isClassCall(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], workerArgument) == 0) {
        return true;
    }
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--class") == 0) {
            return true;
        }
    }
    return false;
}

int classMain(int argc, char **argv, Console &console)
{
    if (argc > 1 && strcmp(argv[1], workerArgument) == 0) {
        return workerMain(argc, argv);
    }
    ClassArguments arguments;
    std::string problem;
    if (!parseClass(argc, argv, &arguments, &problem)) {
        console.text(problem + "\n");
        classUsage(console);
        return 2;
    }
    if (!isFolder(arguments.folder)) {
        console.text("找不到班级文件夹：");
        console.raw(arguments.folder);
        console.text("\n");
        return 2;
    }
    if (!makeFolders(arguments.out)) {
        console.text("无法建立输出文件夹：");
        console.raw(arguments.out);
        console.text("\n");
        return 2;
    }
    // The students' programs run in the sandbox only, unless the teacher says otherwise.
    std::string noSandbox;
    if (!sandbox::confinementReady(&noSandbox)) {
        console.text("无法启用沙箱（" + gbkOf(noSandbox) +
                     "）：班级检查不在沙箱外运行学生的程序。确实要只用资源限制运行，请设置 "
                     "SELFCHECK_NO_SANDBOX=1。\n");
        return 2;
    }
    TeacherRows teacher;
    if (!arguments.cases.empty() && !loadTeacherCases(arguments.cases, &teacher, &problem)) {
        console.text("教师用例有误：" + problem + "\n");
        return 2;
    }
    if (!arguments.exercises.empty() && !useExercises(arguments.exercises, &problem)) {
        console.text("练习有误：" + problem + "\n");
        return 2;
    }
    std::vector<Student> students;
    std::vector<std::string> strays;  // files beside the students' folders
    std::vector<std::string> refused; // links and special files there
    std::string outFolder = absolutePath(arguments.out);
    for (const FolderEntry &entry : listFolder(arguments.folder)) {
        std::string path = arguments.folder + separator() + entry.name;
        if (entry.folder() && absolutePath(path) == outFolder) {
            continue; // the reports' own folder
        }
        if (entry.kind == EntryKind::link || entry.kind == EntryKind::other) {
            refused.push_back(refusal(entry));
            continue;
        }
        if (!entry.folder()) {
            if (entry.name != "class-report.csv" && entry.name != "class-report.html") {
                strays.push_back(shownName(entry.name));
            }
            continue;
        }
        students.push_back(scanStudent(arguments.folder, entry.name));
    }
    // Two folders whose names show alike (one in GBK, one in UTF-8) stay
    // two rows with names of their own.
    std::set<std::string> names;
    for (Student &student : students) {
        std::string name = student.name;
        for (int n = 2; !names.insert(name).second; n++) {
            name = student.name + " (" + std::to_string(n) + ")";
        }
        student.name = name;
    }
    Pool pool;
    pool.students = &students;
    pool.console = &console;
    pool.casesFolder = arguments.cases;
    pool.exercisesFolder = arguments.exercises;
    pool.terminal = outputIsTerminal();
    // Each check in a worker process of its own, unless asked to run them
    // on threads of this process (for the thread sanitizer's test).
    const char *threads = getenv("SELFCHECK_CLASS_THREADS");
    pool.inProcess = threads != nullptr && strcmp(threads, "1") == 0;
    pool.left.assign(students.size(), 0);
    for (size_t s = 0; s < students.size(); s++) {
        for (Submission &submission : students[s].submissions) {
            // The rows, made here before any thread starts.
            submission.rows = exerciseRows(submission.program, teacher);
            pool.jobs.push_back(&submission);
            pool.studentOf.push_back(s);
            pool.left[s]++;
        }
    }
    unsigned workers = std::min<unsigned>(
        workerCount(), static_cast<unsigned>(std::max<size_t>(pool.jobs.size(), 1)));
    console.text("班级检查：" + std::to_string(students.size()) + " 名学生，" +
                 std::to_string(pool.jobs.size()) + " 个程序，" + std::to_string(workers) +
                 " 个并行任务\n");
    if (kWindows) {
        console.text(gbkOf(sandbox::kJobObjectNotice) + "\n");
    }
    console.flush();
    for (size_t s = 0; s < students.size(); s++) {
        if (pool.left[s] == 0) { // nothing to check: done at once
            pool.left[s] = 1;
            progress(&pool, s);
        }
    }
    runPool(&pool, workers);
    if (pool.terminal) {
        console.text("\n");
    }
    std::string notice;
    for (const Student &student : students) {
        for (const Submission &submission : student.submissions) {
            if (!submission.report.confinement.empty()) {
                notice = utf8Of(submission.report.confinement);
            }
        }
    }
    // On Windows the job's notice came first already.
    if (!notice.empty() && notice != sandbox::kJobObjectNotice) {
        console.text(gbkOf(notice) + "\n");
    }
    std::string csvPath = arguments.out + separator() + "class-report.csv";
    std::string htmlPath = arguments.out + separator() + "class-report.html";
    std::string title = nameAsUtf8(arguments.folder);
    if (!replaceFile(csvPath, classCsv(students)) ||
        !replaceFile(htmlPath, classHtml(students, strays, title, notice, refused)) ||
        (!arguments.exercises.empty() &&
         !replaceFile(arguments.out + separator() + "exercise-report.csv",
                      exerciseCsv(students)))) {
        console.text("无法写入报告：");
        console.raw(arguments.out);
        console.text("\n");
        return 2;
    }
    console.text("报告：");
    console.raw(csvPath + "\n");
    console.text("　　　");
    console.raw(htmlPath + "\n");
    return 0;
}

} // namespace selfcheck
