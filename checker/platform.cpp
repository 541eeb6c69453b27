/*
 * Gives the rest of the program one set of calls for files, folders, locks, threads, clocks and
 * child processes, each with a Windows and a Linux body chosen by _WIN32. File calls report
 * failure through their result (false, an empty string or an empty list) and throw nothing of
 * their own. runSelf starts this same program again and gathers its standard output. In the
 * started process, becomeChild must run before answerParent, which on Linux writes to the
 * descriptor kept in parentChannel. A run's output limit is enforced by keep, and its deadline is
 * a moment on the clock of monotonicSeconds.
 */
#include "platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include "checker/workdir_linux.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <time.h>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program. Both spawn calls below pass it on, so
// that a child sees the same PATH and other variables.
extern char **environ;
#endif

namespace selfcheck {

#ifdef _WIN32
// Reads at most cap bytes. *whole tells whether that was the entire file: with cap 10, a file of
// 10 bytes fills the buffer and fgetc then finds the end, so it is true; with 11 bytes fgetc
// returns one more byte and it is false.
bool readFile(const std::string &path, std::string *bytes, size_t cap, bool *whole)
{
    bytes->clear();
    // A link, a folder or a device is refused before it is opened, which matches what the Linux
    // version refuses.
    if (entryKind(path) != EntryKind::file) {
        return false;
    }
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[65536];
    size_t got = 0;
    // Each request is cut to the room left, so the result cannot pass cap: with cap 100000 the
    // first read asks for 65536 bytes and the second for 34464.
    while (bytes->size() < cap &&
           (got = fread(buffer, 1, std::min(sizeof buffer, cap - bytes->size()), file)) > 0) {
        bytes->append(buffer, got);
    }
    if (whole != nullptr) {
        *whole = bytes->size() < cap || fgetc(file) == EOF;
    }
    fclose(file);
    return true;
}
#else
// The same contract as on Windows, but the path is opened first and all checks are made on the
// descriptor. O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
bool readFile(const std::string &path, std::string *bytes, size_t cap, bool *whole)
{
    bytes->clear();
    // Not blocking: a FIFO opens at once, and is then refused by its kind.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    // fstat looks at the file already open, so the kind that is checked belongs to the very file
    // that is read, even if the path is given to another file in between.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    while (bytes->size() < cap) {
        ssize_t got = read(fd, buffer, std::min(sizeof buffer, cap - bytes->size()));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // Zero is the end of the file and a success. A negative result is a read error: the
            // function returns false, with the bytes read so far still in *bytes.
            ok = got == 0;
            break;
        }
        bytes->append(buffer, static_cast<size_t>(got));
    }
    // The loop stops at cap without knowing whether more follows, so one further byte is tried.
    // Stopping short of cap already means the end was met.
    if (whole != nullptr) {
        char next;
        *whole = bytes->size() < cap || read(fd, &next, 1) == 0;
    }
    close(fd);
    return ok;
}
#endif

// Creates each missing folder along the path: "a/b/c" tries "a", "a/b" and "a/b/c". Starting at
// position 1 keeps the leading "/" of an absolute path from giving an empty name. An empty path
// creates nothing and returns false.
bool makeFolders(const std::string &path)
{
    std::string folder = path;
    // Trailing separators are dropped so that the last folder is not tried twice; the size test
    // keeps the root "/" itself.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    for (size_t at = 1; at <= folder.size(); at++) {
        if (at == folder.size() || folder[at] == '/' || folder[at] == '\\') {
            std::string part = folder.substr(0, at);
#ifdef _WIN32
            CreateDirectoryA(part.c_str(), nullptr);
#else
            mkdir(part.c_str(), 0755);
#endif
        }
    }
#ifdef _WIN32
    // The results of the single creations are ignored, because creating a folder that exists fails
    // too. What decides is whether the full path is a folder in the end.
    DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
#endif
}

// Creates the parent folders as needed and replaces the file's content. A failure to create them
// is not checked here, since fopen then fails as well.
bool writeFile(const std::string &path, const std::string &bytes)
{
    size_t slash = path.find_last_of("/\\");
    // A name without a separator lies in the current folder, and one whose only separator comes
    // first lies in the root; neither needs a folder made.
    if (slash != std::string::npos && slash > 0) {
        makeFolders(path.substr(0, slash));
    }
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may reach the disk only here, and a full disk may show only now.
    return fclose(file) == 0 && ok;
}

// Writes the new content beside the target and then renames it over the target. A failed write
// leaves the old file as it was, and a reader opening path finds the old content or the new, not
// half of it. Whatever was at path + ".new" is overwritten.
bool replaceFile(const std::string &path, const std::string &bytes)
{
    std::string fresh = path + ".new";
    if (!writeFile(fresh, bytes)) {
        remove(fresh.c_str());
        return false;
    }
#ifdef _WIN32
    bool moved = MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    // The new file is in the target's own folder, so the rename stays within one directory; POSIX
    // rename replaces an existing target in one step.
    bool moved = rename(fresh.c_str(), path.c_str()) == 0;
#endif
    if (!moved) {
        remove(fresh.c_str());
    }
    return moved;
}

char separator()
{
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

#ifdef _WIN32

EntryKind entryKind(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return EntryKind::missing;
    }
    // This test must come before the folder test: a junction carries the directory attribute too
    // and would otherwise be reported as a folder.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        return EntryKind::link; // a symbolic link or a junction
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return EntryKind::folder;
    }
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::other : EntryKind::file;
}

bool isRegularFile(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFolder(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Makes the path absolute by its text alone, so the file need not exist. On failure the path comes
// back unchanged.
std::string absolutePath(const std::string &path)
{
    char full[MAX_PATH * 2];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // When the buffer is too small, GetFullPathNameA returns the size it needs, which is not below
    // sizeof full; so this test also catches a path that did not fit.
    return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

// Returns the new folder, or "" when none could be made. Creating a folder that exists fails, so
// success means this call made it. If two threads meet on the same process number and tick, the
// second finds "-0" taken and goes on to "-1".
std::string makeTemporaryFolder()
{
    char base[MAX_PATH + 1];
    DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length > MAX_PATH) {
        return "";
    }
    for (unsigned attempt = 0; attempt < 100; attempt++) {
        char name[64];
        snprintf(name, sizeof name, "selfcheck-%lu-%lu-%u", GetCurrentProcessId(), GetTickCount(),
                 attempt);
        // GetTempPathA ends its result with a backslash, so the name is appended directly.
        std::string folder = std::string(base, length) + name;
        if (CreateDirectoryA(folder.c_str(), nullptr)) {
            return folder;
        }
    }
    return "";
}

// RemoveDirectoryA takes only an empty folder, so the content goes first. This and emptyFolder
// call each other to descend the tree.
void removeFolder(const std::string &path)
{
    emptyFolder(path);
    RemoveDirectoryA(path.c_str());
}

bool removeFile(const std::string &path)
{
    return DeleteFileA(path.c_str()) != 0;
}

// An existing folder is a failure here, unlike in makeFolder: true means that this call created
// it.
bool makePrivateFolder(const std::string &path)
{
    return CreateDirectoryA(path.c_str(), nullptr) != 0;
}

// Windows has no execute permission bit to set; the name's extension decides.
void makeExecutable(const std::string &)
{
}

void emptyFolder(const std::string &path)
{
    WIN32_FIND_DATAA item;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &item);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = item.cFileName;
            // Both names are in the listing itself; without this skip the removal would enter the
            // folder again and then its parent.
            if (name == "." || name == "..") {
                continue;
            }
            std::string inner = path + "\\" + name;
            if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeFolder(inner);
            } else {
                // DeleteFileA refuses a read-only file, so that attribute is cleared first.
                SetFileAttributesA(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(inner.c_str());
            }
        } while (FindNextFileA(search, &item));
        FindClose(search);
    }
}

// Wine's ntdll exports this function and the one of Windows does not, so its presence tells the
// two apart.
bool underWine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

#else

// lstat describes a link itself and not its target, so a link is reported as link even when it is
// broken. Every failure of lstat counts as missing, a folder that may not be searched included.
EntryKind entryKind(const std::string &path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        return EntryKind::missing;
    }
    if (S_ISLNK(info.st_mode)) {
        return EntryKind::link;
    }
    if (S_ISDIR(info.st_mode)) {
        return EntryKind::folder;
    }
    return S_ISREG(info.st_mode) ? EntryKind::file : EntryKind::other;
}

// Follows links, unlike entryKind: a link to a regular file is true here, while entryKind calls it
// a link and readFile refuses it.
bool isRegularFile(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// realpath resolves links and needs the path to exist. Otherwise the path comes back as given,
// which may still be relative.
std::string absolutePath(const std::string &path)
{
    char full[PATH_MAX];
    return realpath(path.c_str(), full) != nullptr ? std::string(full) : path;
}

// Inside the process's own locked folder, removed at any depth, even after
// a kill (workdir_linux.h).
std::string makeTemporaryFolder()
{
    return sandbox::workdir::makeCheckFolder();
}

void removeFolder(const std::string &path)
{
    sandbox::workdir::removeTree(path);
}

bool removeFile(const std::string &path)
{
    return unlink(path.c_str()) == 0;
}

void emptyFolder(const std::string &path)
{
    sandbox::workdir::emptyFolder(path);
}

// Mode 0700 keeps other users out. An existing folder is a failure, so true means that this call
// created it.
bool makePrivateFolder(const std::string &path)
{
    return mkdir(path.c_str(), 0700) == 0;
}

void makeExecutable(const std::string &path)
{
    chmod(path.c_str(), 0755);
}

bool underWine()
{
    return false;
}

#endif

// Makes one level; the parent must exist. Creating first and looking afterwards means that two
// callers making the same folder at once both get true.
bool makeFolder(const std::string &path)
{
#ifdef _WIN32
    return CreateDirectoryA(path.c_str(), nullptr) != 0 || isFolder(path);
#else
    return mkdir(path.c_str(), 0755) == 0 || isFolder(path);
#endif
}

// Lists one level, without "." and "..". A folder that cannot be opened gives an empty list, just
// like an empty one, so a caller who needs the difference must ask isFolder.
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
        if (name == "." || name == "..") {
            continue;
        }
        DWORD attributes = item.dwFileAttributes;
        EntryKind kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::link
                         : (attributes & FILE_ATTRIBUTE_DIRECTORY)   ? EntryKind::folder
                         : (attributes & FILE_ATTRIBUTE_DEVICE)      ? EntryKind::other
                                                                     : EntryKind::file;
        entries.push_back({name, kind});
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
        EntryKind kind = entryKind(path + "/" + name);
        // An entry can be deleted between readdir and the look at its kind; it is then left out.
        if (kind != EntryKind::missing) {
            entries.push_back({name, kind});
        }
    }
    closedir(listing);
#endif
    // The system's order is not fixed, so the entries are sorted to give the same result each
    // time. The order is by bytes: "10.in" comes before "2.in".
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
    return entries;
}

const char *selfCommand()
{
    return kWindows ? "selfcheck.exe" : "./selfcheck";
}

namespace {

// What a worker wrote, read a buffer at a time into *run within its cap.
// False once the cap is passed.
bool keep(const char *bytes, size_t got, size_t cap, SelfRun *run)
{
    // A piece that would pass the cap is dropped whole: with cap 100 and 90 bytes kept, 20 more
    // leave the output at 90 and set tooMuch. Reaching the cap exactly is allowed.
    if (run->output.size() + got > cap) {
        run->tooMuch = true;
        return false;
    }
    run->output.append(bytes, got);
    return true;
}

} // namespace

#ifdef _WIN32

namespace {

const UINT gbkCodePage = 936;

UINT codePage(Charset charset)
{
    return charset == Charset::gbk ? gbkCodePage : CP_UTF8;
}

// Converts in two calls, the first to measure and the second to fill. MB_ERR_INVALID_CHARS makes
// malformed input fail instead of being replaced by another character.
bool toWide(UINT page, const std::string &text, std::wstring *wide)
{
    wide->clear();
    // MultiByteToWideChar treats a size of 0 as an error, so empty text is answered here as a
    // success.
    if (text.empty()) {
        return true;
    }
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide->resize(static_cast<size_t>(length));
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, wide->data(), length);
    return true;
}

bool fromWide(UINT page, const std::wstring &wide, std::string *out)
{
    out->clear();
    if (wide.empty()) {
        return true;
    }
    BOOL lost = FALSE;
    int size = static_cast<int>(wide.size());
    // For UTF-8 this pointer must be null or the call fails. For GBK the flag reports a character
    // the code page lacks, and the conversion is then refused instead of giving a substitute
    // character.
    BOOL *lostFlag = page == CP_UTF8 ? nullptr : &lost;
    int length = WideCharToMultiByte(page, 0, wide.data(), size, nullptr, 0, nullptr, lostFlag);
    if (length <= 0 || lost) {
        return false;
    }
    out->resize(static_cast<size_t>(length));
    WideCharToMultiByte(page, 0, wide.data(), size, out->data(), length, nullptr, nullptr);
    return true;
}

// A word of a command line as the C runtime splits it again: in quotes,
// with the backslashes before a quote (and at the end) doubled.
std::string quoted(const std::string &word)
{
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

// One process is started at a time, so that no other inherits the write
// end of its pipe (which would hold the pipe open).
Lock &spawnLock()
{
    static Lock lock;
    return lock;
}

// The pointer leads to the caller's function object, not a copy. It stays valid because runThreads
// waits for its threads before it returns.
DWORD WINAPI threadWork(LPVOID work)
{
    (*static_cast<const std::function<void()> *>(work))();
    return 0;
}

} // namespace

// Goes through UTF-16. False means that the text is malformed in the source charset or has a
// character the target charset lacks.
bool convertText(Charset from, Charset to, const std::string &text, std::string *out)
{
    std::wstring wide;
    return toWide(codePage(from), text, &wide) && fromWide(codePage(to), wide, out);
}

bool localeIsUtf8()
{
    return false;
}

bool outputIsTerminal()
{
    return false;
}

void textStandardOutput()
{
    _setmode(_fileno(stdout), _O_TEXT);
}

// The starting point of this clock has no meaning, so only differences count. Deadlines for
// runSelf and runTool must be built from it, as monotonicSeconds() plus the seconds allowed, and
// not from the time of day.
double monotonicSeconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// 0 means that the amount could not be found out, here and on Linux.
long long availableMemory()
{
    MEMORYSTATUSEX status;
    // The call requires the structure's size to be filled in beforehand.
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? static_cast<long long>(status.ullAvailPhys) : 0;
}

unsigned processorCount()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

// lock_ owns the system's lock object and does not carry its type, so each method casts it back.
Lock::Lock() : lock_(new CRITICAL_SECTION)
{
    InitializeCriticalSection(static_cast<CRITICAL_SECTION *>(lock_));
}

Lock::~Lock()
{
    DeleteCriticalSection(static_cast<CRITICAL_SECTION *>(lock_));
    delete static_cast<CRITICAL_SECTION *>(lock_);
}

void Lock::take()
{
    EnterCriticalSection(static_cast<CRITICAL_SECTION *>(lock_));
}

void Lock::give()
{
    LeaveCriticalSection(static_cast<CRITICAL_SECTION *>(lock_));
}

// Every thread runs the same work once, so work has to share out its jobs itself. Returns when all
// threads have ended. If none could be started, or count is 0, the calling thread does the work.
void runThreads(unsigned count, const std::function<void()> &work)
{
    std::vector<HANDLE> threads;
    for (unsigned i = 0; i < count; i++) {
        HANDLE thread = CreateThread(nullptr, 0, threadWork,
                                     const_cast<std::function<void()> *>(&work), 0, nullptr);
        if (thread != nullptr) {
            threads.push_back(thread);
        }
    }
    if (threads.empty()) {
        work();
    }
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

// Starts this program again with the arguments and keeps its standard output. The result's started
// stays false when the process could not be created. Otherwise the process has ended by the time
// this returns.
SelfRun runSelf(const std::vector<std::string> &arguments, size_t cap, double deadline)
{
    SelfRun run;
    char self[MAX_PATH * 2];
    DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0 || length >= sizeof self) {
        return run;
    }
    std::string command = quoted(self);
    for (const std::string &argument : arguments) {
        command += ' ';
        command += quoted(argument);
    }
    // TRUE makes both pipe ends inheritable. The read end is taken out again below, so that the
    // child receives just the end it writes to.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    PROCESS_INFORMATION process{};
    spawnLock().take();
    run.started = CreatePipe(&readEnd, &writeEnd, &inherit, 0) &&
                  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    if (run.started) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = writeEnd;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        // CreateProcessA takes the command line as a buffer that is not const, so it gets a
        // writable copy ended by a zero.
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        run.started = CreateProcessA(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                     &startup, &process) != 0;
    }
    // This process's copy of the write end must go before the reading starts, or the pipe would
    // never report its end. It also goes before the lock is given back, so that the next child
    // cannot inherit it.
    if (writeEnd != nullptr) {
        CloseHandle(writeEnd);
    }
    spawnLock().give();
    if (!run.started) {
        if (readEnd != nullptr) {
            CloseHandle(readEnd);
        }
        return run;
    }
    CloseHandle(process.hThread);
    char buffer[65536];
    for (;;) {
        DWORD waiting = 0;
        // ReadFile would block on an empty pipe and the deadline could not be looked at, so the
        // pipe is asked first how much is waiting. While it is empty the loop sleeps 20 ms and
        // compares the clock; a child that writes steadily is bounded by the cap.
        if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr)) {
            break; // the process is gone and everything was read
        }
        if (waiting == 0) {
            if (monotonicSeconds() > deadline) {
                run.tooLong = true;
                break;
            }
            Sleep(20);
            continue;
        }
        DWORD got = 0;
        if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0 ||
            !keep(buffer, got, cap, &run)) {
            break;
        }
    }
    CloseHandle(readEnd);
    // A child stopped for its output or its time is still running and must be ended first, or the
    // wait below could last for ever.
    if (run.tooMuch || run.tooLong) {
        TerminateProcess(process.hProcess, 1);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    // Error statuses have the two top bits set: 0xC0000005 is stored in exception, while an exit
    // code of 3 is below the limit and goes to exitStatus.
    if (code >= 0xC0000000u) { // an NTSTATUS error: ended by an exception
        run.exception = code;
    } else {
        run.exitStatus = static_cast<int>(code);
    }
    return run;
}

SelfRun runTool(const std::string &, const std::vector<std::string> &, const std::string &, size_t,
                double)
{
    return {}; // the tools it runs are Linux's (sim_c)
}

bool becomeChild()
{
    // In text mode each "\n" of the answer would reach the parent as CR LF, so the bytes would
    // differ from those given to answerParent.
    _setmode(_fileno(stdout), _O_BINARY);
    return true;
}

bool answerParent(const std::string &bytes)
{
    return fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && fflush(stdout) == 0;
}

void crashLikeAFault()
{
    TerminateProcess(GetCurrentProcess(), 0xC0000005); // as an access violation ends it
}

bool blockedReadingInput(int)
{
    return false;
}

#else

namespace {

// The descriptor becomeChild keeps for answerParent.
int parentChannel = -1;

} // namespace

bool localeIsUtf8()
{
    // Takes the locale from the user's environment; null means that it names one the system does
    // not have.
    if (setlocale(LC_CTYPE, "") == nullptr) {
        return false;
    }
    bool utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // The program goes back to the "C" locale, so that character functions treat bytes the same
    // whatever the user's settings. setlocale changes the whole process, so this belongs before
    // any threads start, as in main.
    setlocale(LC_CTYPE, "C");
    return utf8;
}

bool outputIsTerminal()
{
    return isatty(fileno(stdout)) != 0;
}

void textStandardOutput()
{
}

double monotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long long availableMemory()
{
    // Looks for the MemAvailable line and turns its kilobytes into bytes: 2048 kB gives 2097152.
    // Without the file or the line the result is 0.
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
}

unsigned processorCount()
{
    // The standard allows 0 here when the number is unknown, so callers must be ready for it.
    return std::thread::hardware_concurrency();
}

Lock::Lock() : lock_(new std::mutex)
{
}

Lock::~Lock()
{
    delete static_cast<std::mutex *>(lock_);
}

void Lock::take()
{
    // A std::mutex must not be taken again by the thread that holds it, although the Windows
    // critical section would allow it. Code for both systems has to give the lock back first.
    static_cast<std::mutex *>(lock_)->lock();
}

void Lock::give()
{
    static_cast<std::mutex *>(lock_)->unlock();
}

void runThreads(unsigned count, const std::function<void()> &work)
{
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < count; i++) {
        try {
            // Each std::thread gets its own copy of work, where the Windows version shares one
            // object. State that the threads share must therefore be captured by reference.
            threads.emplace_back(work);
        } catch (const std::system_error &) {
            break; // the system gives no more threads: those there do the work
        }
    }
    if (threads.empty()) {
        work();
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
}

namespace {

// The pointers lead into the strings of *words, so these must stay alive and unchanged until the
// spawn call is done. The null at the end marks the end of the list for the started program.
std::vector<char *> argumentVector(std::vector<std::string> *words)
{
    std::vector<char *> argv;
    argv.reserve(words->size() + 1);
    for (std::string &word : *words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// Takes a started child's standard output from the pipe, up to cap, until
// it ends or the deadline passes (it is then killed), and waits for it.
void collect(pid_t child, int output, size_t cap, double deadline, SelfRun *run)
{
    run->started = true;
    char buffer[65536];
    for (;;) {
        double left = deadline - monotonicSeconds();
        pollfd ready = {output, POLLIN, 0};
        // The time left is worked out anew for each wait. Adding 1 rounds up: 1.5 s left waits
        // 1501 ms, and 0.0004 s waits 1 ms, not 0, which would return at once.
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left * 1000) + 1) == 0) {
            run->tooLong = true;
            break;
        }
        ssize_t got = read(output, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // read gives 0 once all copies of the write end are closed, which is normally when the
        // child has ended.
        if (got <= 0 || !keep(buffer, static_cast<size_t>(got), cap, run)) {
            break;
        }
    }
    close(output);
    // SIGKILL cannot be caught, so the wait that follows comes to an end. The wait is needed in
    // all cases, or the ended child would stay as a zombie.
    if (run->tooMuch || run->tooLong) {
        kill(child, SIGKILL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed at the deadline gives signal 9, signalName "KILL" and exitStatus -1, with
    // tooLong already set. A normal end leaves the signal fields alone and stores its exit code.
    if (WIFSIGNALED(status)) {
        run->signal = WTERMSIG(status);
        const char *name = sigabbrev_np(run->signal); // unlike strsignal, safe on threads
        run->signalName = name != nullptr ? name : "?";
    }
    run->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

SelfRun runSelf(const std::vector<std::string> &arguments, size_t cap, double deadline)
{
    SelfRun run;
    std::vector<std::string> words = {"selfcheck"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv = argumentVector(&words);
    int pipe[2];
    // O_CLOEXEC keeps the pipe out of children that other threads start at the same time, which is
    // what spawnLock does on Windows. The dup2 below gives this child a descriptor 1 without that
    // flag.
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        run.error = "pipe: " + std::generic_category().message(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    pid_t child = -1;
    // /proc/self/exe is the running program itself, whatever the current folder or PATH.
    // posix_spawn returns the error number and does not report through errno.
    int error = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this copy stayed open, collect would wait for the end of the output until the
    // deadline.
    close(pipe[1]);
    if (error != 0) {
        close(pipe[0]); // no process can be started (no /proc, say)
        return run;
    }
    collect(child, pipe[0], cap, deadline, &run);
    return run;
}

// Runs another program, searched for in PATH, inside folder and keeps its standard output. Its
// standard input is empty and its error messages are thrown away. When it cannot be started,
// started stays false.
SelfRun runTool(const std::string &tool, const std::vector<std::string> &arguments,
                const std::string &folder, size_t cap, double deadline)
{
    SelfRun run;
    std::vector<std::string> words = {tool};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv = argumentVector(&words);
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        run.error = "pipe: " + std::generic_category().message(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The folder is changed in the child alone. Changing it in this process would move the
    // relative paths of all its threads.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = -1;
    int error = posix_spawnp(&child, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);
    if (error != 0) {
        close(pipe[0]); // not installed
        return run;
    }
    collect(child, pipe[0], cap, deadline, &run);
    return run;
}

bool becomeChild()
{
    // Ends with the process that started it (with the thread that did, which
    // waits for it). The answer goes out on a descriptor of its own: what
    // anything else writes to standard output goes to standard error.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Takes the lowest free descriptor from 3 up, clear of the three standard ones. It closes on
    // exec, so programs this process starts cannot hold the parent's pipe open after the answer is
    // sent.
    parentChannel = fcntl(1, F_DUPFD_CLOEXEC, 3);
    return parentChannel >= 0 && dup2(2, 1) >= 0;
}

// Can be called once, after becomeChild. write may take just a part of the bytes, so it is
// repeated from where it stopped; closing the channel then shows the parent the end of the answer.
bool answerParent(const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(parentChannel, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return close(parentChannel) == 0;
}

void crashLikeAFault()
{
    // A handler set earlier could catch the signal and go on. With the default action restored,
    // the signal ends the process, and the parent's collect reports it.
    signal(SIGSEGV, SIG_DFL);
    raise(SIGSEGV);
}

#endif

// Whole seconds since 1970 on both systems, or 0 when the file cannot be looked at. On Linux a
// link gives its own time, not its target's.
long long modifiedTime(const std::string &path)
{
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return 0;
    }
    unsigned long long ticks =
        (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    // Windows counts steps of 100 ns from 1601, so the ticks are brought to seconds and moved to
    // 1970: 116444736000000000 ticks make 11644473600 seconds and give 0. setModifiedTime does the
    // reverse.
    return static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
#else
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_mtime) : 0;
#endif
}

bool setModifiedTime(const std::string &path, long long seconds)
{
#ifdef _WIN32
    // Share mode 0 makes this fail while another handle has the file open for reading or writing.
    // A folder cannot be opened with these flags, so it gives false.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    unsigned long long ticks =
        static_cast<unsigned long long>(seconds + 11644473600LL) * 10000000ULL;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    bool done = SetFileTime(file, nullptr, nullptr, &time) != 0;
    CloseHandle(file);
    return done;
#else
    // The first entry is the access time and the second the modification time; both are set to the
    // same second. AT_SYMLINK_NOFOLLOW changes a link itself, in keeping with the lstat in
    // modifiedTime.
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
#endif
}

// A text that changes when the file's size or modification time does, fit for noticing that a
// program was replaced. On Linux links are resolved first, so two names of one file give the same
// text. "" means that the file could not be looked at.
std::string fileIdentity(const std::string &path)
{
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return "";
    }
    return path + " " + std::to_string(data.nFileSizeLow) + " " +
           std::to_string(data.ftLastWriteTime.dwLowDateTime) + " " +
           std::to_string(data.ftLastWriteTime.dwHighDateTime);
#else
    char real[PATH_MAX];
    struct stat info;
    if (realpath(path.c_str(), real) == nullptr || stat(real, &info) != 0) {
        return "";
    }
    return std::string(real) + " " + std::to_string(info.st_size) + " " +
           std::to_string(info.st_mtime);
#endif
}

// Lists where a program of this name could be, in the order of PATH, without looking whether it is
// there. On Linux, "g++" with PATH "/usr/bin::/bin" gives /usr/bin/g++ and /bin/g++; the empty
// entry is left out.
std::vector<std::string> pathCandidates(const char *name)
{
#ifdef _WIN32
    const char split = ';';
    std::string file = std::string(name) + ".exe";
#else
    const char split = ':';
    std::string file = name;
#endif
    const char *path = getenv("PATH");
    std::string list = path == nullptr ? "" : path;
    std::vector<std::string> candidates;
    size_t start = 0;
    // After the last entry start becomes size + 1, which ends the loop. With an empty PATH it runs
    // once, finds an empty folder and adds nothing.
    while (start <= list.size()) {
        size_t end = list.find(split, start);
        end = end == std::string::npos ? list.size() : end;
        std::string folder = list.substr(start, end - start);
        if (!folder.empty()) {
            candidates.push_back(folder + separator() + file);
        }
        start = end + 1;
    }
    return candidates;
}

std::string ownProgram()
{
#ifdef _WIN32
    char path[MAX_PATH * 2];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return length == 0 || length >= sizeof path ? "" : std::string(path, length);
#else
    char real[PATH_MAX];
    return realpath("/proc/self/exe", real) == nullptr ? "" : real;
#endif
}

// Names the folder without creating it or checking that it exists; "" means that there is none to
// use. On Linux a relative XDG_CACHE_HOME is ignored and HOME is used: "/home/u" gives
// "/home/u/.cache".
std::string userCacheFolder()
{
#ifdef _WIN32
    const char *base = getenv("LOCALAPPDATA");
    return base == nullptr || *base == '\0' ? "" : base;
#else
    const char *xdg = getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char *home = getenv("HOME");
    return home == nullptr || home[0] != '/' ? "" : std::string(home) + "/.cache";
#endif
}

// Uses the 64-bit seek calls because fseek takes a long, which has 32 bits on Windows and cannot
// reach past 2 GB.
bool seekFile(std::FILE *file, unsigned long long offset)
{
#ifdef _WIN32
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// Leaves the file positioned at its end, so a caller must use seekFile before reading. 0 stands
// for an empty file and also for a failed seek.
unsigned long long fileLength(std::FILE *file)
{
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) {
        return 0;
    }
    return static_cast<unsigned long long>(_ftelli64(file));
#else
    if (fseeko(file, 0, SEEK_END) != 0) {
        return 0;
    }
    return static_cast<unsigned long long>(ftello(file));
#endif
}

} // namespace selfcheck
