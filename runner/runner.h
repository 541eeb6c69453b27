// Running a program for a case: a fresh folder holding the case's files,
// its standard input, its time and output limits, and what it did. Shared
// by the test suite and the students' self-check.
#ifndef RUNNER_RUNNER_H
#define RUNNER_RUNNER_H

#include "cases/case.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace runner {

using cases::Entry;
using cases::Files;

// How much of a folder listFiles reads back: an untrusted run can leave
// files of any size and number.
struct ListLimits {
    size_t fileBytes = size_t(64) << 20; // bytes kept of a file's content
    // The names whose content is read; empty: every file's. The others
    // keep only their kind and size.
    std::vector<std::string> wanted{};
    size_t entries = static_cast<size_t>(-1); // entries listed besides the wanted ones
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
    // Windows: a Job Object that limits a program that is not the
    // project's own: its processor time, memory and processes. (On Linux
    // the self-check confines its runs in the sandbox, not here.)
    bool confine = false;
    std::vector<std::string> arguments{}; // the program's command-line arguments
    // Windows: stop the program once it has used no processor time for this
    // many seconds (it waits for something a file as input never blocks
    // on, such as a key); 0: never.
    double idleStopSeconds = 0;
    // The folder to run in, made and filled by the caller, which also lists
    // and removes it (Result::files stays empty); empty: a fresh temporary
    // folder holding `before`, listed and removed here.
    std::string folder{};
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
// test (cases::consoleLines).
std::vector<std::string> consoleLines(const std::string &output);

// Places the entries into dir, and lists what a folder holds (a FIFO is
// not opened, a link not followed), within the limits: how a run's folder
// is set up and read back. Windows makes no links or FIFOs (it throws).
void placeFiles(const std::string &dir, const Files &files);
Files listFiles(const std::string &dir, const ListLimits &limits = {});
// How listFiles reads a regular file on either system: `read` fills the
// buffer and gives how many bytes it got (0 at the end or on an error);
// the entry keeps the first limits.fileBytes of them, and beyond them the
// file's size and the hash of all of it.
Entry readEntry(const ListLimits &limits,
                const std::function<size_t(char *buffer, size_t size)> &read);

// GBK bytes as readable UTF-8 text, with tabs, CRs, other control bytes,
// trailing spaces and undecodable bytes made visible (the marks of
// selfcheck::visibleGbk).
std::string visible(const std::string &gbk);

} // namespace runner

#endif
