#include "class_mode.h"

#include "cases/cases.h"
#include "check_program.h"
#include "checker/sandbox.h"
#include "platform.h"
#include "teacher_cases.h"
#include "text.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include "checker/run_limits_linux.h"

#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#endif

namespace selfcheck {

namespace {

#ifdef _WIN32
const char *const selfName = "selfcheck.exe";
#else
const char *const selfName = "./selfcheck";
#endif
// Seconds a case may take, as in the single-program check.
const int nativeTimeLimit = 10;
const int wineTimeLimit = 30;

struct ClassArguments {
    std::string folder;
    std::string out;
    std::string cases; // the teacher's cases
};

struct FolderEntry {
    std::string name;
    bool folder = false;
};

std::vector<FolderEntry> listFolder(const std::string &path)
{
    std::vector<FolderEntry> entries;
#ifdef _WIN32
    WIN32_FIND_DATAA item;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &item);
    if (search == INVALID_HANDLE_VALUE) {
        return entries;
    }
    do {
        std::string name = item.cFileName;
        if (name != "." && name != "..") {
            entries.push_back({name, (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        }
    } while (FindNextFileA(search, &item));
    FindClose(search);
#else
    DIR *listing = opendir(path.c_str());
    if (listing == nullptr) {
        return entries;
    }
    while (dirent *item = readdir(listing)) {
        std::string name = item->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info;
        bool folder = stat((path + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        entries.push_back({name, folder});
    }
    closedir(listing);
#endif
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
    return entries;
}

bool isFolder(const std::string &path)
{
#ifdef _WIN32
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
#endif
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
    student.name = nameAsUtf8(folder);
    std::string path = classFolder + separator() + folder;
    for (const FolderEntry &entry : listFolder(path)) {
        std::string stem, extension;
        splitName(entry.name, &stem, &extension);
        bool known = !entry.folder && cases::casesFor(stem) != nullptr;
        bool source = extension == "cpp" || extension == "c";
        bool exe = extension == "exe";
        bool taken = false;
        for (const Submission &submission : student.submissions) {
            taken = taken || submission.program == stem;
        }
#ifdef _WIN32
        bool runnable = source || exe;
#else
        bool runnable = source;
#endif
        if (known && runnable && !taken) {
            Submission submission;
            submission.program = stem;
            submission.file = path + separator() + entry.name;
            student.submissions.push_back(submission);
        } else if (known && exe) {
            student.skipped.push_back(nameAsUtf8(entry.name));
        } else {
            student.unmatched.push_back(nameAsUtf8(entry.name) + (entry.folder ? "/" : ""));
        }
    }
    for (const std::string &program : cases::allPrograms()) {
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

using TeacherRows = std::map<std::string, std::vector<harness::Case>>;

void checkSubmission(Submission *submission, const TeacherRows &teacher)
{
    Report &report = submission->report;
    report.program = submission->program;
#ifdef _WIN32
    report.host.windows = true;
#endif
    report.timeLimit = underWine() ? wineTimeLimit : nativeTimeLimit;
    std::string work = makeTemporaryFolder();
    if (work.empty()) {
        report.built = false;
        report.buildOutput = "cannot make a temporary folder\n";
        return;
    }
    try {
        Target target =
            prepareTarget(submission->program, absolutePath(submission->file), work, &report);
        submission->rows = withTeacherCases(submission->program, teacher);
        runChecks(target, submission->rows, work, &report);
    } catch (const std::exception &error) {
        report.built = false;
        report.buildOutput = std::string("self-check error: ") + error.what() + "\n";
    }
    removeFolder(work);
}

// The memory the machine has free for the checks (MemAvailable), 0 when
// it cannot be read.
long long availableMemory()
{
#ifdef _WIN32
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? static_cast<long long>(status.ullAvailPhys) : 0;
#else
    FILE *info = fopen("/proc/meminfo", "r");
    long long kilobytes = 0;
    char line[256];
    while (info != nullptr && fgets(line, sizeof line, info) != nullptr) {
        if (sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1) {
            break;
        }
    }
    if (info != nullptr) {
        fclose(info);
    }
    return kilobytes * 1024;
#endif
}

// Parallel checks: one per core (or SELFCHECK_JOBS), and no more than the
// free memory holds when every one of them takes the most a check can
// (a build at its memory limit, say a preprocessor bomb each), at least one.
unsigned workerCount()
{
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    unsigned count = info.dwNumberOfProcessors;
    // A Job Object's job: the compiler's or a case's 512 MB, and the process.
    const long long perJob = 1LL << 30;
#else
    unsigned count = std::thread::hardware_concurrency();
    const long long perJob = sandbox::runlimits::memoryPerJob();
#endif
    const char *wanted = getenv("SELFCHECK_JOBS");
    if (wanted != nullptr && atoi(wanted) > 0) {
        count = static_cast<unsigned>(atoi(wanted));
    }
    long long available = availableMemory();
    if (available > 0) {
        long long fit = available / perJob;
        count = fit < static_cast<long long>(count) ? static_cast<unsigned>(fit) : count;
    }
    return count == 0 ? 1 : count;
}

std::string gbkFromUtf8(const std::string &utf8)
{
    std::string gbk;
    utf8ToGbk(utf8, &gbk);
    return gbk;
}

// MinGW's threads model here has no std::mutex: the system's lock there.
class Lock {
  public:
#ifdef _WIN32
    Lock()
    {
        InitializeCriticalSection(&section_);
    }
    ~Lock()
    {
        DeleteCriticalSection(&section_);
    }
    void take()
    {
        EnterCriticalSection(&section_);
    }
    void give()
    {
        LeaveCriticalSection(&section_);
    }

  private:
    CRITICAL_SECTION section_;
#else
    void take()
    {
        mutex_.lock();
    }
    void give()
    {
        mutex_.unlock();
    }

  private:
    std::mutex mutex_;
#endif
};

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
    const TeacherRows *teacher = nullptr;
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
    console.text(gbkFromUtf8((*pool->students)[student].name));
    console.text(pool->terminal ? "" : "\n");
    console.flush();
    pool->lock.give();
}

void work(Pool *pool)
{
    for (;;) {
        size_t at = pool->next++;
        if (at >= pool->jobs.size()) {
            return;
        }
        checkSubmission(pool->jobs[at], *pool->teacher);
        progress(pool, pool->studentOf[at]);
    }
}

#ifdef _WIN32
DWORD WINAPI workThread(LPVOID pool)
{
    work(static_cast<Pool *>(pool));
    return 0;
}
#endif

void runPool(Pool *pool, unsigned workers)
{
#ifdef _WIN32
    std::vector<HANDLE> threads;
    for (unsigned i = 0; i < workers; i++) {
        HANDLE thread = CreateThread(nullptr, 0, workThread, pool, 0, nullptr);
        if (thread != nullptr) {
            threads.push_back(thread);
        }
    }
    if (threads.empty()) {
        work(pool);
    }
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
#else
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; i++) {
        threads.emplace_back(work, pool);
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
#endif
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
    std::string self = selfName;
    console.text("用法：" + self +
                 " --class 班级文件夹 [--out 输出文件夹] [--cases 用例文件夹]\n"
                 "  班级文件夹里每个学生一个子文件夹（文件夹名是学生的姓名或学号），\n"
                 "  里面是 例子名.cpp 或 例子名.c");
#ifdef _WIN32
    console.text("（或 例子名.exe）");
#endif
    console.text("。结果写到输出文件夹（默认是班级文件夹）的 class-report.csv 和 "
                 "class-report.html。\n  --cases  加上教师自己的用例（见 README）。\n");
}

} // namespace

std::vector<std::string> filesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const FolderEntry &entry : listFolder(folder)) {
        if (!entry.folder) {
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
        return bytes;
    }
    return outputAsUtf8(bytes);
}

bool isClassCall(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--class") == 0) {
            return true;
        }
    }
    return false;
}

int classMain(int argc, char **argv, Console &console)
{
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
    if (!isFolder(arguments.out)) {
        console.text("找不到输出文件夹：");
        console.raw(arguments.out);
        console.text("\n");
        return 2;
    }
    TeacherRows teacher;
    if (!arguments.cases.empty() && !loadTeacherCases(arguments.cases, &teacher, &problem)) {
        console.text("教师用例有误：" + problem + "\n");
        return 2;
    }
    std::vector<Student> students;
    std::vector<std::string> strays; // files beside the students' folders
    std::string outFolder = absolutePath(arguments.out);
    for (const FolderEntry &entry : listFolder(arguments.folder)) {
        std::string path = arguments.folder + separator() + entry.name;
        if (entry.folder && absolutePath(path) == outFolder) {
            continue; // the reports' own folder
        }
        std::string stem, extension;
        splitName(entry.name, &stem, &extension);
        if (!entry.folder) {
            if (entry.name != "class-report.csv" && entry.name != "class-report.html") {
                strays.push_back(nameAsUtf8(entry.name));
            }
            continue;
        }
        students.push_back(scanStudent(arguments.folder, entry.name));
    }
    Pool pool;
    pool.students = &students;
    pool.console = &console;
    pool.teacher = &teacher;
#ifndef _WIN32
    pool.terminal = isatty(fileno(stdout)) != 0;
#endif
    pool.left.assign(students.size(), 0);
    for (size_t s = 0; s < students.size(); s++) {
        for (Submission &submission : students[s].submissions) {
            pool.jobs.push_back(&submission);
            pool.studentOf.push_back(s);
            pool.left[s]++;
        }
    }
    unsigned workers = workerCount();
    console.text("班级检查：" + std::to_string(students.size()) + " 名学生，" +
                 std::to_string(pool.jobs.size()) + " 个程序，" + std::to_string(workers) +
                 " 个并行任务\n");
#ifdef _WIN32
    console.text(gbkFromUtf8(sandbox::kJobObjectNotice) + "\n");
#endif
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
                std::string utf8;
                gbkToUtf8(submission.report.confinement, &utf8);
                notice = utf8;
            }
        }
    }
    // On Windows the job's notice came first already.
    if (!notice.empty() && notice != sandbox::kJobObjectNotice) {
        console.text(gbkFromUtf8(notice) + "\n");
    }
    std::string csvPath = arguments.out + separator() + "class-report.csv";
    std::string htmlPath = arguments.out + separator() + "class-report.html";
    std::string title = nameAsUtf8(arguments.folder);
    if (!writeFile(csvPath, classCsv(students)) ||
        !writeFile(htmlPath, classHtml(students, strays, title, notice))) {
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
