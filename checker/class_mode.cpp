#include "class_mode.h"

#include "cases/cases.h"
#include "check_program.h"
#include "exercise.h"
#include "class_cache.h"
#include "grades.h"
#include "similarity.h"
#include "submissions.h"
#include "checker/sandbox.h"
#include "platform.h"
#include "report_wire.h"
#include "teacher_cases.h"
#include "text.h"
#include "zip_reader.h"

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
    std::string cases;      // the teacher's cases
    std::string exercises;  // the teacher's exercises
    std::string roster;     // the students who should hand in
    std::string assignment; // NAME,NAME,...: the assignment's exercises
    std::string as;         // every source is this program
    std::string base;       // the teacher's skeletons, left out of the comparison
    bool robustCounts = false;
    bool fresh = false; // the cache left unread
};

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
    size_t studentsTotal = 0; // those who handed something in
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
                 std::to_string(pool->studentsTotal) + " 名学生，当前：");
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
        if (word == "--class" && i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0) {
            arguments->folder = argv[++i];
        } else if (word == "--class" && arguments->folder.empty()) {
            continue; // no folder: said below
        } else if (word == "--roster" && i + 1 < argc) {
            arguments->roster = argv[++i];
        } else if (word == "--assignment" && i + 1 < argc) {
            arguments->assignment = argv[++i];
        } else if (word == "--as" && i + 1 < argc) {
            arguments->as = argv[++i];
        } else if (word == "--base" && i + 1 < argc) {
            arguments->base = argv[++i];
        } else if (word == "--fresh") {
            arguments->fresh = true;
        } else if (word == "--robust-counts") {
            arguments->robustCounts = true;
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

} // namespace

std::string classHelp()
{
    std::string self = selfCommand();
    std::string exe = kWindows ? "（或 例子名.exe）" : "";
    return "班级检查：" + self +
           " --class 班级文件夹 [--out 输出文件夹] [--cases 用例文件夹] [--exercises 练习文件夹]\n"
           "    [--assignment 练习名,练习名,…] [--roster 名单.csv] [--as 练习名] "
           "[--robust-counts]\n"
           "    [--base 框架文件夹] [--fresh]\n"
           "  班级文件夹里每个学生一个子文件夹（文件夹名是姓名、学号或 Moodle 下载的文件夹），\n"
           "  里面（也可以在下一层文件夹、Dev-C++ 或 Visual Studio 的项目里）是 例子名.cpp 或 "
           "例子名.c" +
           exe +
           "；\n  大小写不同、带“ (1)”“ - 副本”后缀的名字也认。也可以是一个文件夹里的\n"
           "  学号_姓名_例子名.cpp（从群里收来的）。结果写到输出文件夹（默认是班级文件夹）的\n"
           "  class-report.csv、class-report.html 和成绩表 class-grades.csv。\n"
           "  班级文件夹也可以是一个 zip（Moodle 下载的作业、中文 Windows 打包的 zip），结果写在 "
           "zip 旁边。\n"
           "  --out         输出文件夹。\n"
           "  --cases       加上教师自己的用例（见 docs/selfcheck.md）。\n"
           "  --exercises   也检查教师的练习（见 docs/selfcheck.md），另写 exercise-report.csv；\n"
           "                练习文件夹里的 assignment.txt 可以有一行 assignment: 练习名, 练习名。\n"
           "  --assignment  本次作业的练习：只列这些，没交的算缺交（默认：有人交了的练习）。\n"
           "  --roster      名单（CSV，有“学号”“姓名”两列，或 Moodle 的评分表）：列出没交的学生；\n"
           "                给 Moodle 评分表时另写填好成绩的 class-grades-moodle.csv。\n"
           "  --as          每个学生只交一个程序，名字随意：每个源文件都当作这个练习。\n"
           "  --robust-counts 健壮用例也计分（默认只计基本用例）。每个练习 100 分。\n"
           "  --fresh       不用缓存，全部重新检查（默认：没有改动的程序用上次的结果）。\n"
           "  --base        教师给的框架（文件夹/练习名.cpp）：比较相似的作业时不算它，\n"
           "                课程的例子也不算；相似的作业写到 class-similarity.csv。\n";
}

std::vector<std::pair<std::string, EntryKind>> folderEntries(const std::string &folder)
{
    std::vector<std::pair<std::string, EntryKind>> entries;
    for (const FolderEntry &entry : listFolder(folder)) {
        entries.push_back({entry.name, entry.kind});
    }
    return entries;
}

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
        console.text(problem + "\n" + classHelp());
        return 2;
    }
    // A class handed in as one zip is unpacked into a work folder of the
    // checker's, removed at the end; its reports go beside the zip.
    std::string shownClass = arguments.folder;
    struct Unpacked {
        std::string folder;
        ~Unpacked()
        {
            if (!folder.empty()) {
                removeFolder(folder);
            }
        }
    } unpacked;
    if (isRegularFile(arguments.folder) && looksLikeZip(arguments.folder)) {
        unpacked.folder = makeTemporaryFolder();
        std::string folder;
        if (unpacked.folder.empty()) {
            console.text("无法建立临时文件夹。\n");
            return 2;
        }
        if (!unpackClassZip(arguments.folder, unpacked.folder, &folder, &problem)) {
            console.text("班级的 zip 不能用：" + problem + "\n");
            return 2;
        }
        if (arguments.out == arguments.folder) {
            size_t slash = arguments.folder.find_last_of("/\\");
            arguments.out =
                slash == std::string::npos ? "." : arguments.folder.substr(0, slash + 1);
        }
        arguments.folder = folder;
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
    std::vector<std::string> programs; // the assignment's
    if (!arguments.assignment.empty() &&
        !parseAssignment(arguments.assignment, &programs, &problem)) {
        console.text(gbkOf(problem) + "\n");
        return 2;
    }
    if (programs.empty() && !arguments.exercises.empty() &&
        !assignmentOfExercises(arguments.exercises, &programs, &problem)) {
        console.text(gbkOf(problem) + "\n");
        return 2;
    }
    if (!arguments.as.empty() && !exerciseKnown(arguments.as)) {
        console.text("--as 的练习不认识：" + gbkOf(nameAsUtf8(arguments.as)) + "\n");
        return 2;
    }
    if (programs.empty() && !arguments.as.empty()) {
        programs = {arguments.as};
    }
    Roster roster;
    if (!arguments.roster.empty() && !loadRoster(arguments.roster, &roster, &problem)) {
        console.text(gbkOf(problem) + "\n");
        return 2;
    }
    std::vector<std::string> strays;  // files beside the students' folders
    std::vector<std::string> refused; // links and special files there
    MatchOptions matching;
    matching.programs = programs.empty() ? exerciseNames() : programs;
    matching.as = arguments.as;
    std::vector<Student> students = matchStudents(
        scanClass(arguments.folder, absolutePath(arguments.out)), matching, &strays, &refused);
    size_t found = 0;
    for (const Student &student : students) {
        found += student.submissions.size();
    }
    if (found == 0) {
        console.text("班级文件夹里没有找到要检查的程序（" + std::to_string(students.size()) +
                     " 个学生文件夹，" + std::to_string(strays.size()) +
                     " 个其他文件）：每个学生一个文件夹，里面是 例子名.cpp；或者 "
                     "学号_姓名_例子名.cpp；一人一个任意名字的程序时用 --as 例子名。\n");
        return 1;
    }
    if (!arguments.roster.empty()) {
        applyRoster(roster, &students);
    }
    Scoring scoring;
    scoring.programs = programs.empty() ? programsHandedIn(students) : programs;
    scoring.robustCounts = arguments.robustCounts;
    markMissing(scoring.programs, &students);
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
    pool.studentsTotal = static_cast<size_t>(std::count_if(
        students.begin(), students.end(), [](const Student &s) { return s.handedIn; }));
    // What was checked before, unchanged since, from the cache.
    const char *noCache = getenv("SELFCHECK_NO_CACHE");
    bool cached = noCache == nullptr || strcmp(noCache, "1") != 0;
    ClassCache cache(cached, arguments.folder, arguments.cases, arguments.exercises,
                     caseTimeLimit());
    size_t fromCache = 0;
    for (size_t s = 0; s < students.size(); s++) {
        if (!students[s].handedIn) {
            continue; // a roster's student without files: not waited for
        }
        for (Submission &submission : students[s].submissions) {
            // The rows, made here before any thread starts.
            submission.rows = exerciseRows(submission.program, teacher);
            if (!arguments.fresh && cache.load(&submission)) {
                fromCache++;
                continue;
            }
            pool.jobs.push_back(&submission);
            pool.studentOf.push_back(s);
            pool.left[s]++;
        }
    }
    unsigned workers = std::min<unsigned>(
        workerCount(), static_cast<unsigned>(std::max<size_t>(pool.jobs.size(), 1)));
    console.text("班级检查：" + std::to_string(pool.studentsTotal) + " 名学生，" +
                 std::to_string(pool.jobs.size()) + " 个程序，" + std::to_string(workers) +
                 " 个并行任务" +
                 (fromCache == 0 ? std::string()
                                 : "（另有 " + std::to_string(fromCache) +
                                       " 个程序没有改动，结果来自缓存；--fresh 全部重新检查）") +
                 "\n");
    if (kWindows) {
        console.text(gbkOf(sandbox::kJobObjectNotice) + "\n");
    }
    console.flush();
    for (size_t s = 0; s < students.size(); s++) {
        if (pool.left[s] == 0 && students[s].handedIn) { // nothing to check: done at once
            pool.left[s] = 1;
            progress(&pool, s);
        }
    }
    runPool(&pool, workers);
    for (const Submission *submission : pool.jobs) {
        cache.store(*submission); // --fresh too: the next run has them
    }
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
    std::string gradesPath = arguments.out + separator() + "class-grades.csv";
    std::string moodlePath = arguments.out + separator() + "class-grades-moodle.csv";
    std::string title = nameAsUtf8(shownClass);
    printMatching(console, students, strays);
    if (!arguments.base.empty() && !isFolder(arguments.base)) {
        console.text("找不到框架文件夹：");
        console.raw(arguments.base);
        console.text("\n");
        return 2;
    }
    std::string project;
#ifdef SELFCHECK_PROJECT_DIR
    project = SELFCHECK_PROJECT_DIR;
#endif
    std::string similarWork = makeTemporaryFolder();
    Similarity similar;
    if (similarWork.empty()) {
        similar.why = "cannot make a temporary folder";
    } else {
        double started = monotonicSeconds();
        similar = findSimilar(students, scoring.programs, project, arguments.base, similarWork);
        removeFolder(similarWork);
        char seconds[32];
        snprintf(seconds, sizeof seconds, "%.1f", monotonicSeconds() - started);
        if (similar.computed) {
            console.text("相似的作业：" + std::to_string(similar.pairs.size()) + " 对（比较用了 " +
                         seconds + " 秒）\n");
        }
    }
    if (!similar.computed) {
        console.text("没有比较相似度：" + gbkOf(similar.why) + "\n");
    }
    std::string similarPath = arguments.out + separator() + "class-similarity.csv";
    if (!replaceFile(csvPath, classCsv(students, scoring)) ||
        !replaceFile(htmlPath, classHtml(students, scoring, strays, title, notice, refused,
                                         similarityHtml(similar, students))) ||
        !replaceFile(similarPath, similarityCsv(similar, students)) ||
        !replaceFile(gradesPath, gradesCsv(students, scoring)) ||
        (roster.moodle && !replaceFile(moodlePath, moodleCsv(roster, students, scoring))) ||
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
    console.text("成绩：");
    console.raw(gradesPath + "\n");
    if (roster.moodle) {
        console.text("　　　");
        console.raw(moodlePath + "\n");
    }
    return 0;
}

} // namespace selfcheck
