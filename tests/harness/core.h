// What a case of a course program is, and running a program for it: the
// part of the harness without a test framework, shared by the test suite
// and the students' self-check.
#ifndef TESTS_HARNESS_CORE_H
#define TESTS_HARNESS_CORE_H

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace harness {

// One entry of the program's working directory.
struct Entry {
    enum Kind { File, Directory, Link, Fifo };
    Kind kind = File;
    std::string bytes; // a file's content, or a link's target
    // A file listed beyond its cap: bytes holds only its start, or nothing
    // when its content was not wanted; size is its whole length and hash
    // (of all its bytes, when any were wanted) tells it apart. -1: bytes is
    // the whole file.
    long long size = -1;
    unsigned long long hash = 0;

    Entry() = default;
    Entry(const char *content) : bytes(content)
    {
    }
    Entry(std::string content) : bytes(std::move(content))
    {
    }
    bool operator==(const Entry &) const = default;
};

using Files = std::map<std::string, Entry>;

Entry directory();
Entry symlinkTo(const std::string &target);
Entry fifo(); // a named pipe, made with mkfifo

// How much of a folder listFiles reads back: an untrusted run can leave
// files of any size and number.
struct ListLimits {
    size_t fileBytes = size_t(64) << 20; // bytes kept of a file's content
    // The names whose content is read; empty: every file's. The others
    // keep only their kind and size.
    std::vector<std::string> wanted{};
    size_t entries = static_cast<size_t>(-1); // entries listed besides the wanted ones
};

// The 64-bit FNV-1a hash of bytes, continued from `hash`.
unsigned long long hashBytes(const char *bytes, size_t size,
                             unsigned long long hash = 14695981039346656037ull);

// A file's bytes written out in hexadecimal, for tables of binary files:
// bytesFromHex("65 00 00 00") is the four bytes 0x65 0 0 0.
std::string bytesFromHex(const std::string &hex);

// How much a row counts when a student checks their own version: basic rows
// are the described dialogue that every correct version shows; robust rows
// are this project's own answers to bad input and file faults.
enum class Tier { basic, robust };

// Judges an output that is not the same from run to run (random numbers,
// addresses) by its shape: returns "" when it fits, otherwise what is
// wrong, in Chinese (GBK). newline is the console newline of the platform
// the program was built for.
using Judge = std::string (*)(const std::string &output, const std::string &newline);

// One row of a program's table. Rows are written with designated
// initializers, leaving out what is empty or 0.
struct Case {
    // The {} let a row leave any field out without a warning.
    std::string name{}; // what the row proves, as an identifier
    std::string input{};
    // Standard input ends (EOF) after the given lines; false: it stays open,
    // as a terminal's does, and a version that waits for more is told so.
    // A course row ends its input where the course's own program reads to
    // the end (the suite checks that against the program); a teacher's or
    // an imported case always does (teacher_cases.cpp).
    bool inputEnds = false;
    Files before{};
    std::string output{}; // with "\n" for every console newline
    int status = 0;
    Files after{}; // every entry left in the directory
    Tier tier = Tier::basic;
    // The row passes on Linux only because CR LF in a text file is read as
    // one newline, as the Windows runtime's text mode reads it.
    bool windowsTextRead = false;
    std::string description{}; // what the row shows, in Simplified Chinese
    // The program must not read a single byte of standard input.
    bool readsNoInput = false;
    // Set for an output judged by its shape; output is then one example.
    Judge judge = nullptr;
    // The processor time the course's own program takes for this row, built
    // as the self-check builds a source (-O0), when it is more than a few
    // milliseconds: the row's time limit is made from it.
    double courseSeconds = 0;
};

struct Result {
    std::string output{};
    std::string errors{}; // standard error: a sanitizer's report, for one
    int status = -1;      // exit status, or 128 + signal number (Windows: the exit code)
    int signal = 0;       // the signal that ended the program, 0 when it exited
    bool timedOut = false;
    bool outputLimited = false; // stopped (and timedOut) for writing beyond the output limit
    int timeLimit = 0;          // seconds the program was given
    double seconds = 0;         // how long it ran
    double cpuSeconds = 0;      // the processor time it used
    Files files{};
    // Bytes of standard input the program took from the file it was given
    // (its runtime reads ahead, so any read at all shows here).
    long long inputRead = 0;
    // Whether it was waiting for input, all of the case's taken, when it was
    // stopped, and whether that was watched at all (waitingKnown).
    bool waitingForInput = false;
    bool waitingKnown = false;
    // Typed input (the self-check on Linux): the output offset at which each
    // line was typed, that is, how much had been written when the program
    // waited for it.
    std::vector<long long> inputPlaces{};
    bool cutShort = false; // ran with the limit shortened after repeated timeouts
    // What the limits of a confined run reported (Windows: the Job Object's
    // messages).
    bool memoryLimited = false;  // an allocation went past the memory limit
    bool processLimited = false; // a new process was refused
    bool cpuLimited = false;     // the processor time ran out
    // Windows: stopped (timedOut too) for using no processor time for
    // Setup::idleStopSeconds.
    bool stoppedIdle = false;
    // Windows: the system error code of a program that could not be started
    // (status is then 127); 0 when it started.
    int startError = 0;
};

// What a suite-only check needs beyond a row: conditions that only the test
// suite can set up for a program.
struct Setup {
    int closedStream = -1;           // 0, 1 or 2: started with that descriptor closed
    long long fileSizeLimit = -1;    // RLIMIT_FSIZE in bytes, SIGXFSZ ignored; -1: none
    bool lineBufferedOutput = false; // glibc's stdout line-buffered (stdbuf -oL); native only
    std::vector<std::string> environment{}; // NAME=value entries set for the program
    int timeoutSeconds = 0;                 // 0: the settings' limit
    size_t outputTail = 0; // keep only this many last bytes of output, with no cap; 0: all
    std::function<void(const std::string &dir)> prepare{}; // runs once `before` is placed
    bool listFiles = true;                                 // false: Result::files stays empty
    ListLimits listLimits{}; // how much of the folder Result::files reads back
    size_t outputLimit = 0;  // bytes of output before the program is stopped; 0: 256 MB
    // Limits for a program that is not the project's own: CPU time, memory,
    // file size and processes.
    bool confine = false;
    std::vector<std::string> arguments{}; // the program's command-line arguments
    // Windows: stop the program once it has used no processor time for this
    // many seconds (it waits for something a file as input never blocks
    // on, such as a key); 0: never.
    double idleStopSeconds = 0;
    // Standard input a pipe that stays open after the input (native only):
    // a program that then waits for more is stopped at once, with
    // Result::waitingForInput set.
    bool keepInputOpen = false;
};

// How the programs under test are run; set from the command line by the
// test executable's main.
struct Settings {
    std::string programDir;
    std::string launcher; // e.g. "wine"; empty to start programs directly
    bool windows = false; // .exe programs whose console newline is CR LF
    int timeoutSeconds = 10;
};
Settings &settings();

// Runs programDir/name (with the launcher, if any) in a fresh temporary
// directory holding `before`, with standard input read from a file that
// holds `input`, and kills it (and what it started) when the time limit is
// up, whether or not it still has its output open.
Result runProgram(const std::string &name, const std::string &input, const Files &before = {},
                  const Setup &setup = {});
Result runPath(const std::string &path, const std::string &input, const Files &before,
               const Setup &setup = {});

// The console text a program writes for `text` on the platform under test:
// each "\n" becomes "\r\n" for Windows programs.
std::string consoleText(const std::string &text);

// The console output split into lines at the newline of the platform under
// test. A last piece without a newline is a line too, ending in
// "<no newline>" so that it cannot pass for a whole line.
std::vector<std::string> consoleLines(const std::string &output);
// The same with the newline given.
std::vector<std::string> consoleLines(const std::string &output, const std::string &newline);

#ifndef _WIN32
// Places the entries into dir, and lists what a folder holds (a FIFO is
// not opened, a link not followed), within the limits: how a run's folder
// is set up and read back.
void placeFiles(const std::string &dir, const Files &files);
Files listFiles(const std::string &dir, const ListLimits &limits = {});

// GBK bytes as readable UTF-8 text, with tabs, CRs, other control bytes,
// trailing spaces and undecodable bytes made visible.
std::string visible(const std::string &gbk);
#endif

} // namespace harness

#endif
