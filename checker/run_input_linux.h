// A run's standard input as a student's terminal gives it: the case's
// lines typed one at a time, each only once the program waits for it, on
// a terminal in raw mode (no echo, no line editing, every byte passed as it
// is), kept open after the last line unless the case ends its input. The
// program's standard output is a terminal too, so that the C runtime
// flushes a prompt before each read, as it does on a console: where each
// line was typed is then exactly after the output the program had written.
//
// Whether the program waits for input is the kernel's answer: it sleeps in
// read() on descriptor 0 (/proc/PID/syscall) while nothing is queued.
#ifndef SELFCHECK_RUN_INPUT_LINUX_H
#define SELFCHECK_RUN_INPUT_LINUX_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace sandbox {

// A terminal in raw mode: the checker's side and the program's side, both
// close-on-exec. False when no pseudo-terminal can be had.
bool openRawTerminal(int *master, int *slave);

// The processor time the process has used so far, in seconds (-1: gone).
double processorSeconds(pid_t pid);

// The case's input, given line by line.
class InputFeed {
  public:
    // writer: the checker's end (a terminal's master or a pipe's writing
    // end); reader: the program's end, kept to count what it has not taken.
    InputFeed(const std::string &bytes, bool ends, int writer, int reader);
    InputFeed(const InputFeed &) = delete;
    InputFeed &operator=(const InputFeed &) = delete;
    ~InputFeed();

    enum class State { busy, wantsNext, waitedTooLong };
    // Moves the feed on: writes what is left of the current entry and says
    // whether the program now waits for the next one (the caller then takes
    // the output written so far and calls giveNext), or has waited for more
    // input than the case gives for `grace` seconds. The end of input goes
    // with the last entry where the case ends there.
    State check(pid_t pid, double now, double grace);
    // Gives the next entry; its lines are placed at `outputSoFar`.
    void giveNext(pid_t pid, long long outputSoFar);
    // True when the feed still has work for the next few milliseconds.
    bool busy() const;
    // The program waits with all the input taken (just now).
    bool waitingNow(pid_t pid) const;

    // The bytes the program has taken.
    long long consumed() const;
    long long size() const
    {
        return total;
    }
    // The output offset at which each line given was typed.
    const std::vector<long long> &places() const
    {
        return placed;
    }

  private:
    bool writePending();
    void endAfterWritten();
    long long queued() const;

    bool waiting(pid_t pid) const;

    std::vector<std::string> entries; // given at once: a line, part of one, or a piece of lines
    std::vector<int> linesIn;         // how many lines start in each
    size_t next = 0;
    std::string pending;
    int writer;
    int reader;
    bool ends;
    bool ended = false;
    long long total = 0;
    long long written = 0;
    double waitingSince = -1;
    long long readsAtWrite = -1; // the reads the program had finished when a line was written
    std::vector<long long> placed;
};

} // namespace sandbox

#endif
