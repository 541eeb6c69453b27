// The Windows side of the confinement: every run in a Job Object that
// limits its memory, its processes and its time, and kills what is left of
// it when the job is closed. A job confines resources only: files and the
// network stay open to the program (kJobObjectNotice says so).
#include "checker/sandbox.h"

#include <windows.h>

#include <vector>

namespace sandbox {

namespace {

std::wstring wide(const std::string &text)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), length);
    result.resize(result.size() - 1);
    return result;
}

std::string lastError(const char *what)
{
    return std::string(what) + " failed with error " + std::to_string(GetLastError());
}

HANDLE createJob(const Limits &limits, HANDLE port)
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) {
        return nullptr;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    DWORD flags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (limits.addressSpace > 0) {
        flags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        info.ProcessMemoryLimit = static_cast<SIZE_T>(limits.addressSpace);
    }
    if (limits.processes > 0) {
        flags |= JOB_OBJECT_LIMIT_ACTIVE_PROCESS;
        info.BasicLimitInformation.ActiveProcessLimit = static_cast<DWORD>(limits.processes);
    }
    if (limits.cpuSeconds > 0) {
        flags |= JOB_OBJECT_LIMIT_JOB_TIME;
        info.BasicLimitInformation.PerJobUserTimeLimit.QuadPart =
            static_cast<LONGLONG>(limits.cpuSeconds) * 10000000;
    }
    info.BasicLimitInformation.LimitFlags = flags;
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{};
    association.CompletionKey = job;
    association.CompletionPort = port;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info) ||
        !SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                                 sizeof association)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// Takes the job's messages; waits up to `milliseconds` for the one that
// says no process of it is left.
void takeMessages(HANDLE port, Outcome *outcome, DWORD milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        DWORD wait = elapsed < milliseconds ? milliseconds - elapsed : 0;
        DWORD message = 0;
        ULONG_PTR key = 0;
        LPOVERLAPPED detail = nullptr;
        if (!GetQueuedCompletionStatus(port, &message, &key, &detail, wait)) {
            return;
        }
        noteJobMessage(message, outcome);
        if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO) {
            return;
        }
    }
}

long long fileSize(HANDLE file)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? size.QuadPart : 0;
}

// Waits for the process within its wall-clock time. Output kept in a file
// is looked at as it grows, so that an endless print loop is stopped at
// the output limit instead of filling the disk.
void waitWithin(HANDLE process, HANDLE output, const Limits &limits, DWORD start, Outcome *outcome)
{
    bool watchOutput =
        limits.outputBytes > 0 && output != nullptr && GetFileType(output) == FILE_TYPE_DISK;
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        DWORD wall = static_cast<DWORD>(limits.wallMilliseconds);
        if (limits.wallMilliseconds > 0 && elapsed >= wall) {
            outcome->timedOut = true;
            return;
        }
        DWORD slice = limits.wallMilliseconds > 0 ? wall - elapsed : INFINITE;
        if (watchOutput && slice > 20) {
            slice = 20;
        }
        if (WaitForSingleObject(process, slice) != WAIT_TIMEOUT) {
            return;
        }
        if (watchOutput && fileSize(output) > limits.outputBytes) {
            outcome->outputCapped = true;
            return;
        }
    }
}

} // namespace

void noteJobMessage(unsigned long message, Outcome *outcome)
{
    switch (message) {
    case JOB_OBJECT_MSG_PROCESS_MEMORY_LIMIT:
    case JOB_OBJECT_MSG_JOB_MEMORY_LIMIT:
        outcome->allocationFailed = true;
        break;
    case JOB_OBJECT_MSG_ACTIVE_PROCESS_LIMIT:
        outcome->processLimitMessage = true;
        break;
    case JOB_OBJECT_MSG_END_OF_JOB_TIME:
    case JOB_OBJECT_MSG_END_OF_PROCESS_TIME:
        outcome->cpuTimeUsedUp = true;
        break;
    default:
        break;
    }
}

void noteExitCode(unsigned long code, Outcome *outcome)
{
    // NTSTATUS error codes (0xC...) are the exceptions that ended a process;
    // anything else is the program's own exit status.
    if ((code & 0xF0000000UL) == 0xC0000000UL) {
        outcome->exception = code;
        if (code == 0xC0000017UL) { // STATUS_NO_MEMORY
            outcome->allocationFailed = true;
        }
    } else {
        outcome->exitStatus = static_cast<int>(code);
    }
}

bool runInJob(const std::string &commandLine, const std::string &dir, void *input, void *output,
              void *errors, const Limits &limits, Outcome *outcome, std::string *why)
{
    *outcome = Outcome{};
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    if (port == nullptr) {
        *why = lastError("CreateIoCompletionPort");
        return false;
    }
    HANDLE job = createJob(limits, port);
    if (job == nullptr) {
        *why = lastError("the job's limits");
        CloseHandle(port);
        return false;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process{};
    std::wstring command = wide(commandLine);
    std::wstring folder = wide(dir);
    DWORD start = GetTickCount();
    // Suspended until it is in the job: a child started at once would
    // otherwise escape the limits.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        *why = lastError("CreateProcess");
        outcome->error = *why;
        CloseHandle(job);
        CloseHandle(port);
        return false;
    }
    if (!AssignProcessToJobObject(job, process.hProcess)) {
        *why = lastError("AssignProcessToJobObject");
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        CloseHandle(job);
        CloseHandle(port);
        return false;
    }
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    outcome->started = true;
    waitWithin(process.hProcess, output, limits, start, outcome);
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                  sizeof accounting, nullptr)) {
        outcome->processesAtEnd = static_cast<int>(accounting.ActiveProcesses);
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION usage{};
    if (QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &usage, sizeof usage,
                                  nullptr)) {
        outcome->peakMemory = static_cast<long long>(usage.PeakProcessMemoryUsed);
    }
    TerminateJobObject(job, 1);
    WaitForSingleObject(process.hProcess, 5000);
    outcome->seconds = (GetTickCount() - start) / 1000.0;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    if (!outcome->timedOut && !outcome->outputCapped) {
        noteExitCode(code, outcome);
    }
    takeMessages(port, outcome, 200);
    if (input != nullptr) {
        LARGE_INTEGER zero{}, offset{}, size{};
        if (SetFilePointerEx(input, zero, &offset, FILE_CURRENT) && GetFileSizeEx(input, &size)) {
            outcome->inputOffset = offset.QuadPart;
            outcome->inputSize = size.QuadPart;
        }
    }
    CloseHandle(process.hProcess);
    CloseHandle(job); // kills whatever is still in it
    CloseHandle(port);
    return true;
}

} // namespace sandbox
