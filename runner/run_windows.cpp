// Running a program on Windows: a fresh folder, standard input from a file
// (its shared file pointer tells how much the program read), standard
// output and standard error through pipes read by threads that stop at the
// cap, the checker as the program's debugger (which sees the code of an
// exception that ends it), and a time limit on the process itself, so that
// it holds when the program closes its output. The program runs in a Job
// Object that bounds its memory, processes and processor time (the job's
// messages say which limit it hit) and is killed with everything it
// started when the job is closed.
#include "runner/runner.h"

#include "checker/platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace runner {

namespace {

std::string temporaryBase()
{
    char folder[MAX_PATH + 1];
    DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length > MAX_PATH) {
        return ".\\";
    }
    return std::string(folder, length);
}

// A new folder or file name under the temporary folder.
std::string freshName(const char *prefix)
{
    static std::atomic<unsigned> counter{0}; // the class check runs programs in parallel
    char name[96];
    snprintf(name, sizeof name, "%s-%lu-%lu-%u", prefix, GetCurrentProcessId(), GetTickCount(),
             ++counter);
    return temporaryBase() + name;
}

void writeFile(const std::string &path, const std::string &bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot create " + path);
    }
    DWORD written = 0;
    BOOL ok = bytes.empty() ||
              WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size()) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace

void placeFiles(const std::string &dir, const Files &files)
{
    for (const auto &[name, entry] : files) {
        std::string path = dir + "\\" + name;
        if (entry.kind == Entry::File) {
            writeFile(path, entry.bytes);
        } else if (entry.kind == Entry::Directory) {
            if (!CreateDirectoryA(path.c_str(), nullptr)) {
                throw std::runtime_error("cannot make " + path);
            }
        } else {
            throw std::runtime_error("links and named pipes are not made here: " + path);
        }
    }
}

namespace {

// A file's first fileBytes bytes, and beyond them its size and the hash of
// all of it; a file whose content is not wanted keeps only its size.
Entry fileEntry(const std::string &path, const WIN32_FIND_DATAA &item, const ListLimits &limits,
                bool wanted)
{
    Entry entry;
    long long listedSize = (static_cast<long long>(item.nFileSizeHigh) << 32) | item.nFileSizeLow;
    if (!wanted) {
        entry.size = listedSize;
        return entry;
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        entry.size = listedSize;
        return entry;
    }
    entry = readEntry(limits, [file](char *buffer, size_t size) {
        DWORD got = 0;
        return ReadFile(file, buffer, static_cast<DWORD>(size), &got, nullptr) ? size_t(got) : 0;
    });
    CloseHandle(file);
    return entry;
}

} // namespace

Files listFiles(const std::string &dir, const ListLimits &limits)
{
    Files files;
    WIN32_FIND_DATAA item;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &item);
    if (search == INVALID_HANDLE_VALUE) {
        return files;
    }
    size_t others = 0;
    do {
        std::string name = item.cFileName;
        if (name == "." || name == "..") {
            continue;
        }
        bool wanted = limits.wanted.empty() || std::find(limits.wanted.begin(), limits.wanted.end(),
                                                         name) != limits.wanted.end();
        if (!wanted && others++ >= limits.entries) {
            continue;
        }
        if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            files[name] = cases::directory();
        } else {
            files[name] = fileEntry(dir + "\\" + name, item, limits, wanted);
        }
    } while (FindNextFileA(search, &item));
    FindClose(search);
    return files;
}

namespace {

struct Reader {
    HANDLE pipe = nullptr;
    std::string bytes;
    size_t cap = 0;
    bool overflowed = false;
    HANDLE overflow = nullptr; // set when bytes reach past the cap
};

DWORD WINAPI readOutput(LPVOID parameter)
{
    Reader *reader = static_cast<Reader *>(parameter);
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(reader->pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        reader->bytes.append(buffer, got);
        if (reader->bytes.size() > reader->cap) {
            reader->overflowed = true;
            SetEvent(reader->overflow);
            break;
        }
    }
    return 0;
}

// Waits for a reader whose pipe has no writer left; one stuck in a read is
// cancelled.
void finishReader(HANDLE thread, HANDLE pipe)
{
    if (WaitForSingleObject(thread, 5000) != WAIT_OBJECT_0) {
        CancelIoEx(pipe, nullptr);
        WaitForSingleObject(thread, 1000);
    }
    CloseHandle(thread);
    CloseHandle(pipe);
}

double now()
{
    return selfcheck::monotonicSeconds();
}

double seconds100ns(const FILETIME &time)
{
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime) /
           1e7;
}

double threadSeconds(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) {
        return 0;
    }
    return seconds100ns(kernel) + seconds100ns(user);
}

// The processor time of the debugged program, summed over its threads as
// the debugger learns of them: Wine reports no process times while a
// process runs (and little after), but each thread's.
class ProcessorTime {
  public:
    explicit ProcessorTime(HANDLE process) : process_(process)
    {
    }
    void started(DWORD id, HANDLE thread)
    {
        if (thread != nullptr && threads_.size() < 64) {
            threads_.push_back({id, thread});
        }
    }
    // Before the system closes the handle of a thread that ended.
    void ended(DWORD id)
    {
        for (size_t i = 0; i < threads_.size(); i++) {
            if (threads_[i].first == id) {
                finished_ += threadSeconds(threads_[i].second);
                threads_.erase(threads_.begin() + static_cast<long>(i));
                return;
            }
        }
    }
    void forgetThreads()
    {
        threads_.clear();
    }
    double seconds() const
    {
        double sum = finished_;
        for (const auto &thread : threads_) {
            sum += threadSeconds(thread.second);
        }
        FILETIME created, exited, kernel, user;
        if (GetProcessTimes(process_, &created, &exited, &kernel, &user)) {
            double process = seconds100ns(kernel) + seconds100ns(user);
            sum = process > sum ? process : sum;
        }
        return sum;
    }

  private:
    HANDLE process_;
    std::vector<std::pair<DWORD, HANDLE>> threads_;
    double finished_ = 0;
};

// Runs the started program to its end as its debugger, so that an exception
// it does not handle comes here, with its code, instead of starting the
// system's debugger (or Wine's, which writes to the terminal). Stops it at
// the time limit, when its output passed the cap, or (idleSeconds > 0) once
// it has used no processor time for that long. Returns its exit code, or
// the code of the exception that ended it; sets result->cpuSeconds.
DWORD waitAsDebugger(const PROCESS_INFORMATION &process, HANDLE overflow, double seconds,
                     double idleSeconds, Result *result)
{
    double deadline = now() + seconds;
    bool stopped = false;
    DWORD exitCode = 0;
    DWORD exception = 0;
    ProcessorTime processor(process.hProcess);
    double lastCpu = 0;
    double lastActive = now();
    double lastSample = 0;
    for (;;) {
        if (!stopped) {
            double time = now();
            if (idleSeconds > 0 && time - lastSample >= 0.05) {
                lastSample = time;
                double cpu = processor.seconds();
                if (cpu > lastCpu) {
                    lastCpu = cpu;
                    lastActive = time;
                }
            }
            if (WaitForSingleObject(overflow, 0) == WAIT_OBJECT_0) {
                result->outputLimited = true;
                result->timedOut = true; // as the Linux runner reports it
                stopped = true;
            } else if (time >= deadline) {
                result->timedOut = true;
                stopped = true;
            } else if (idleSeconds > 0 && time - lastActive >= idleSeconds) {
                result->stoppedIdle = true;
                result->timedOut = true;
                stopped = true;
            }
            if (stopped) {
                result->cpuSeconds = processor.seconds();
                TerminateProcess(process.hProcess, 1);
            }
        }
        DEBUG_EVENT event;
        if (!WaitForDebugEvent(&event, 20)) {
            if (stopped && WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0 &&
                now() >= deadline + 5) {
                break; // ended without telling its debugger
            }
            continue;
        }
        DWORD continueStatus = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile != nullptr) {
                CloseHandle(event.u.CreateProcessInfo.hFile);
            }
            processor.started(event.dwThreadId, event.u.CreateProcessInfo.hThread);
            break;
        case CREATE_THREAD_DEBUG_EVENT:
            processor.started(event.dwThreadId, event.u.CreateThread.hThread);
            break;
        case EXIT_THREAD_DEBUG_EVENT:
            processor.ended(event.dwThreadId);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile != nullptr) {
                CloseHandle(event.u.LoadDll.hFile);
            }
            break;
        case EXCEPTION_DEBUG_EVENT: {
            DWORD code = event.u.Exception.ExceptionRecord.ExceptionCode;
            // A stack overflow ends the program at its first chance: no
            // program recovers from it, and its handlers run on the
            // exhausted stack, where under Wine they fault in turn and the
            // process ends with status 0, no second chance told.
            if (!event.u.Exception.dwFirstChance || code == EXCEPTION_STACK_OVERFLOW) {
                exception = code;
                TerminateProcess(process.hProcess, code);
            } else {
                // The program's own handlers come first; the breakpoint
                // that starts every debugged process is ours to pass.
                continueStatus =
                    code == EXCEPTION_BREAKPOINT ? DBG_CONTINUE : DBG_EXCEPTION_NOT_HANDLED;
            }
            break;
        }
        case EXIT_PROCESS_DEBUG_EVENT: {
            exitCode = event.u.ExitProcess.dwExitCode;
            double cpu = processor.seconds();
            result->cpuSeconds = cpu > result->cpuSeconds ? cpu : result->cpuSeconds;
            processor.forgetThreads();
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
            return exception != 0 ? exception : exitCode;
        }
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continueStatus);
    }
    processor.forgetThreads();
    GetExitCodeProcess(process.hProcess, &exitCode);
    return exception != 0 ? exception : exitCode;
}

// The program's command line: its path and each argument in quotes (none
// of them holds a quote of its own).
std::string commandLine(const std::string &path, const std::vector<std::string> &arguments)
{
    std::string line = "\"" + path + "\"";
    for (const std::string &argument : arguments) {
        line += " \"" + argument + "\"";
    }
    return line;
}

// A confined job reports the limits it enforces to `port`.
HANDLE makeJob(int seconds, bool confine, HANDLE port)
{
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job == nullptr) {
        return nullptr;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info = {};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (confine) {
        info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_ACTIVE_PROCESS |
                                                 JOB_OBJECT_LIMIT_JOB_MEMORY |
                                                 JOB_OBJECT_LIMIT_JOB_TIME;
        info.BasicLimitInformation.ActiveProcessLimit = 8;
        info.JobMemoryLimit = SIZE_T(512) << 20;
        // CPU time of the whole job, in 100-nanosecond units.
        info.BasicLimitInformation.PerJobUserTimeLimit.QuadPart =
            static_cast<LONGLONG>(seconds + 1) * 10000000;
    }
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info)) {
        // Not every limit is known everywhere (Wine); the job still kills
        // what the program leaves behind.
        info = {};
        info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info);
    }
    if (port != nullptr) {
        JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {};
        association.CompletionKey = job;
        association.CompletionPort = port;
        SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                                sizeof association);
    }
    return job;
}

// The job posts a message when a limit is hit, so by the time its program
// has ended they are all waiting on the port.
void noteLimits(HANDLE port, Result *result)
{
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED detail = nullptr;
    while (GetQueuedCompletionStatus(port, &message, &key, &detail, 0)) {
        switch (message) {
        case JOB_OBJECT_MSG_JOB_MEMORY_LIMIT:
        case JOB_OBJECT_MSG_PROCESS_MEMORY_LIMIT:
            result->memoryLimited = true;
            break;
        case JOB_OBJECT_MSG_ACTIVE_PROCESS_LIMIT:
            result->processLimited = true;
            break;
        case JOB_OBJECT_MSG_END_OF_JOB_TIME:
        case JOB_OBJECT_MSG_END_OF_PROCESS_TIME:
            result->cpuLimited = true;
            break;
        default:
            break;
        }
    }
}

} // namespace

Result runPath(const std::string &path, const std::string &input, const Files &before,
               const Setup &setup)
{
    const int seconds = setup.timeoutSeconds > 0 ? setup.timeoutSeconds : settings().timeoutSeconds;
    const size_t outputLimit = setup.outputLimit > 0 ? setup.outputLimit : size_t(256) << 20;
    Result result;
    bool own = setup.folder.empty();
    std::string dir = own ? freshName("course-run") : setup.folder;
    if (own) {
        if (!CreateDirectoryA(dir.c_str(), nullptr)) {
            throw std::runtime_error("cannot make " + dir);
        }
        placeFiles(dir, before);
    }

    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    std::string inputPath = freshName("course-input");
    writeFile(inputPath, input);
    HANDLE inputFile = CreateFileA(inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inheritable,
                                   OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    HANDLE readEnd, writeEnd, errorsRead, errorsWrite;
    if (inputFile == INVALID_HANDLE_VALUE || !CreatePipe(&readEnd, &writeEnd, &inheritable, 0) ||
        !CreatePipe(&errorsRead, &errorsWrite, &inheritable, 0)) {
        throw std::runtime_error("cannot set up the standard handles");
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errorsRead, HANDLE_FLAG_INHERIT, 0);

    std::string line = commandLine(path, setup.arguments);
    std::vector<char> mutableLine(line.begin(), line.end());
    mutableLine.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputFile;
    startup.hStdOutput = writeEnd;
    startup.hStdError = errorsWrite;
    PROCESS_INFORMATION process = {};
    HANDLE port =
        setup.confine ? CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1) : nullptr;
    HANDLE job = makeJob(seconds, setup.confine, port);
    // No dialog box for a missing drive or file; the child inherits this.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    double start = now();
    BOOL started = CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_SUSPENDED | CREATE_NO_WINDOW | DEBUG_ONLY_THIS_PROCESS,
                                  nullptr, dir.c_str(), &startup, &process);
    DWORD startError = started ? 0 : GetLastError();
    CloseHandle(writeEnd);
    CloseHandle(errorsWrite);
    if (!started) {
        result.startError = static_cast<int>(startError != 0 ? startError : ERROR_GEN_FAILURE);
        CloseHandle(readEnd);
        CloseHandle(errorsRead);
        CloseHandle(inputFile);
        if (job != nullptr) {
            CloseHandle(job);
        }
        if (port != nullptr) {
            CloseHandle(port);
        }
        if (own) {
            selfcheck::removeFolder(dir);
        }
        result.status = 127;
        return result;
    }
    if (job != nullptr) {
        AssignProcessToJobObject(job, process.hProcess);
    }
    Reader reader;
    reader.pipe = readEnd;
    reader.cap = outputLimit;
    reader.overflow = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, readOutput, &reader, 0, nullptr);
    Reader errorsReader;
    errorsReader.pipe = errorsRead;
    errorsReader.cap = outputLimit;
    errorsReader.overflow = reader.overflow;
    HANDLE errorsThread = CreateThread(nullptr, 0, readOutput, &errorsReader, 0, nullptr);
    ResumeThread(process.hThread);

    result.timeLimit = seconds;
    DWORD code = waitAsDebugger(process, reader.overflow, seconds, setup.idleStopSeconds, &result);
    result.seconds = now() - start;
    result.status = static_cast<int>(code);
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(process.hProcess, &created, &exited, &kernel, &user)) {
        double cpu = seconds100ns(kernel) + seconds100ns(user);
        result.cpuSeconds = cpu > result.cpuSeconds ? cpu : result.cpuSeconds;
    }
    // What the program started and left running goes with the job; then
    // the pipe has no writer left and the reader ends.
    if (job != nullptr) {
        TerminateJobObject(job, 1);
        CloseHandle(job);
    }
    if (port != nullptr) {
        noteLimits(port, &result);
        CloseHandle(port);
    }
    finishReader(thread, readEnd);
    finishReader(errorsThread, errorsRead);
    CloseHandle(reader.overflow);
    result.output = reader.bytes;
    if (result.output.size() > outputLimit) {
        result.output.resize(outputLimit);
    }
    result.errors = errorsReader.bytes;
    if (result.errors.size() > outputLimit) {
        result.errors.resize(outputLimit);
    }
    LARGE_INTEGER zero = {}, offset = {};
    if (SetFilePointerEx(inputFile, zero, &offset, FILE_CURRENT)) {
        result.inputRead = offset.QuadPart;
    }
    CloseHandle(inputFile);
    DeleteFileA(inputPath.c_str());
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (own) {
        result.files = listFiles(dir, setup.listLimits);
        selfcheck::removeFolder(dir);
    }
    return result;
}

} // namespace runner
