// The platform layer: all the self-check needs of the system besides
// confining a student's program (sandbox.h): files, folders, paths, the
// checker's own processes and threads, clocks, memory and charsets. Only
// this layer (and the confinement and the runner beneath it) knows which
// system it runs on; the rest asks kWindows where the two differ.
#ifndef SELFCHECK_PLATFORM_H
#define SELFCHECK_PLATFORM_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace selfcheck {

// The system the checker was built for.
#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// Reads a regular file, at most `cap` bytes of it; *whole (when given)
// tells whether the file ended within them. A link is not followed, and a
// FIFO or a device is not opened for reading (it could block or never
// end): false for them, as for a file that cannot be read.
const size_t kReadCap = size_t(64) << 20;
bool readFile(const std::string &path, std::string *bytes, size_t cap = kReadCap,
              bool *whole = nullptr);
// Writes the file, making the folders on its way.
bool writeFile(const std::string &path, const std::string &bytes);
// The same through a new file that then takes the old one's place: a write
// that fails (a full disk) leaves the old file, or none, never a part.
bool replaceFile(const std::string &path, const std::string &bytes);
// Makes the folder and those on its way, as mkdir -p does; true when the
// folder is there afterwards.
bool makeFolders(const std::string &path);
bool isRegularFile(const std::string &path);
bool isFolder(const std::string &path); // a link to a folder counts
// Makes the one folder (the folder it is in must be there); true when the
// folder is there afterwards.
bool makeFolder(const std::string &path);
// What a folder entry is, its link not followed.
enum class EntryKind { missing, file, folder, link, other };
EntryKind entryKind(const std::string &path);
// The entries of a folder, sorted by name, no link followed: a link is
// listed as a link, whatever it points to. Empty when it cannot be read.
struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::file;
    bool folder() const
    {
        return kind == EntryKind::folder;
    }
};
std::vector<FolderEntry> listFolder(const std::string &path);
std::string absolutePath(const std::string &path);
// A new empty folder under the temporary folder, or "" when none can be made.
std::string makeTemporaryFolder();
void removeFolder(const std::string &path);
// Removes one file (a link itself, not what it points to); true when gone.
bool removeFile(const std::string &path);
// Removes what the folder holds, at any depth, and keeps the folder.
void emptyFolder(const std::string &path);
// A folder of the checker's alone (Linux: mode 0700); true when made.
bool makePrivateFolder(const std::string &path);
// Lets the file be run (Linux: mode 0755; Windows runs any .exe).
void makeExecutable(const std::string &path);
// True when running under Wine rather than on Windows itself.
bool underWine();
// The folder separator of the host.
char separator();
// How a student starts the checker, for the usage texts.
const char *selfCommand();

// GBK (code page 936) and UTF-8 text converted from one to the other; false
// (*out then partly filled) for a sequence the source charset does not know.
// text.h has the self-check's conversions built on it.
enum class Charset { gbk, utf8 };
bool convertText(Charset from, Charset to, const std::string &text, std::string *out);
// Whether the terminal's locale is UTF-8 (never on Windows, whose console
// gets the checker's GBK).
bool localeIsUtf8();
// Whether standard output is a terminal that a line can be rewritten on.
bool outputIsTerminal();
// Standard output in text mode: the checker's "\n" reaches a Windows
// console or file as CR LF.
void textStandardOutput();

// Seconds from a fixed point, never going back.
double monotonicSeconds();
// The memory the machine has free (MemAvailable), 0 when it cannot be told;
// and its processors.
long long availableMemory();
unsigned processorCount();

// A lock between threads (MinGW's threads model has no std::mutex).
class Lock {
  public:
    Lock();
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    void take();
    void give();

  private:
    void *lock_;
};

// Runs `work` on `count` threads and waits for them all; on this thread
// alone when the system gives none.
void runThreads(unsigned count, const std::function<void()> &work);

// The checker started again as a process of its own, with `arguments`
// after its own path, its standard output read here: how a class check
// runs each program's check, so that whatever goes wrong there is that
// program's alone.
struct SelfRun {
    bool started = false;        // false: no process (*error says why when it was no start at all)
    std::string error;           // a failure that leaves no other way than to give up the check
    std::string output;          // what it wrote to its standard output
    bool tooMuch = false;        // it wrote more than the cap: stopped
    bool tooLong = false;        // still going at the deadline: stopped
    int exitStatus = -1;         // when it exited by itself
    int signal = 0;              // Linux: the signal that ended it
    std::string signalName;      // its abbreviation (SEGV)
    unsigned long exception = 0; // Windows: the exception that ended it
};
SelfRun runSelf(const std::vector<std::string> &arguments, size_t cap, double deadline);
// A tool found on PATH (Linux only: elsewhere it is not started), run in
// folder with no input and its errors dropped, its output kept as
// runSelf's: for the class check's comparison (sim_c).
SelfRun runTool(const std::string &tool, const std::vector<std::string> &arguments,
                const std::string &folder, size_t cap, double deadline);
// For the process runSelf started: it ends with the process that started it
// (where the system can tell it to), and its standard output is kept for
// answerParent alone, what else is written there going to standard error.
bool becomeChild();
bool answerParent(const std::string &bytes);
// Linux: true when the process sleeps in a read of its standard input
// (/proc/PID/syscall: read, readv or pread on descriptor 0), as a program
// does that waits for input; false on Windows, which cannot tell.
bool blockedReadingInput(int pid);

// Ends this process as a fault of its own would (an access violation, a
// segmentation fault): for the class check's own test.
void crashLikeAFault();

// A file's time of last change (seconds since 1970), its link not
// followed; 0 when unknown.
long long modifiedTime(const std::string &path);
// Sets it (a file unpacked from a zip keeps the zip's time).
bool setModifiedTime(const std::string &path, long long seconds);
// A file's identity: its real path, size and time; "" when absent.
std::string fileIdentity(const std::string &path);
// Where a program of that name is looked for, folder by folder of PATH
// (with .exe on Windows).
std::vector<std::string> pathCandidates(const char *name);
// The path of this program's own file; "" when unknown.
std::string ownProgram();
// The user's cache folder (XDG_CACHE_HOME or ~/.cache; %LOCALAPPDATA% on
// Windows); "" when there is none.
std::string userCacheFolder();
// Positions in and the length of files beyond 2 GB (the length moves the
// position to the end).
bool seekFile(std::FILE *file, unsigned long long offset);
unsigned long long fileLength(std::FILE *file);

} // namespace selfcheck

#endif
