#include "checker/run_input_linux.h"

#include "checker/platform.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace sandbox {

namespace {

const size_t kTypedLines = 200;
const size_t kEntryBytes = 4096;

// How many reads the process has finished (/proc/PID/io), -1 when unknown.
long long readsDone(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/io", pid);
    FILE *file = fopen(path, "r");
    if (file == nullptr) {
        return -1;
    }
    char line[128];
    long long count = -1;
    while (fgets(line, sizeof line, file) != nullptr) {
        if (sscanf(line, "syscr: %lld", &count) == 1) {
            break;
        }
    }
    fclose(file);
    return count;
}

} // namespace

bool openRawTerminal(int *master, int *slave)
{
    int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0) {
        return false;
    }
    char name[128];
    if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
        close(m);
        return false;
    }
    // O_NOCTTY: it never becomes the run's controlling terminal, so that
    // closing it sends no SIGHUP and the keys of job control do nothing.
    int s = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (s < 0 || tcgetattr(s, &mode) != 0) {
        close(m);
        if (s >= 0) {
            close(s);
        }
        return false;
    }
    cfmakeraw(&mode); // no echo, no CR/LF translation, NUL and ^C, ^D, ^Z as bytes
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    if (tcsetattr(s, TCSANOW, &mode) != 0) {
        close(m);
        close(s);
        return false;
    }
    fcntl(m, F_SETFL, O_NONBLOCK);
    *master = m;
    *slave = s;
    return true;
}

double processorSeconds(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/schedstat", pid);
    FILE *file = fopen(path, "r");
    if (file == nullptr) {
        return -1;
    }
    unsigned long long nanoseconds = 0;
    int got = fscanf(file, "%llu", &nanoseconds);
    fclose(file);
    return got == 1 ? static_cast<double>(nanoseconds) / 1e9 : -1;
}

InputFeed::InputFeed(const std::string &bytes, bool endsHere, int writerFd, int readerFd)
    : writer(writerFd), reader(readerFd), ends(endsHere),
      total(static_cast<long long>(bytes.size()))
{
    // Every entry is at most kEntryBytes, so that each write, made while
    // the program has taken all before it, goes into the terminal whole (a
    // terminal holds a few kilobytes): a longer line is given in parts, as
    // the program asks for more. Past the first kTypedLines lines (judge
    // data of thousands of lines) the lines are given in pieces that fill
    // an entry: one line at a time would cost the run half a millisecond a
    // line.
    size_t start = 0;
    size_t lineCount = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        bool piece = lineCount > kTypedLines && !entries.empty() &&
                     entries.back().size() + (end - start) <= kEntryBytes;
        if (piece) {
            entries.back() += bytes.substr(start, end - start);
            linesIn.back()++;
        } else {
            for (size_t part = start; part < end; part += kEntryBytes) {
                entries.push_back(bytes.substr(part, std::min(kEntryBytes, end - part)));
                linesIn.push_back(part == start ? 1 : 0);
            }
        }
        lineCount++;
        start = end;
    }
    if (entries.empty() && ends) {
        endAfterWritten();
    }
}

InputFeed::~InputFeed()
{
    if (writer >= 0) {
        close(writer);
    }
    if (reader >= 0) {
        close(reader);
    }
}

long long InputFeed::queued() const
{
    int count = 0;
    if (reader < 0 || ioctl(reader, FIONREAD, &count) != 0) {
        return 0;
    }
    return count;
}

long long InputFeed::consumed() const
{
    long long taken = written - queued();
    return taken > 0 ? taken : 0;
}

bool InputFeed::writePending()
{
    while (!pending.empty() && writer >= 0) {
        ssize_t put = write(writer, pending.data(), pending.size());
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN) {
                pending.clear(); // the program's side is gone
            }
            return false;
        }
        written += put;
        pending.erase(0, static_cast<size_t>(put));
    }
    return pending.empty();
}

bool InputFeed::busy() const
{
    return !pending.empty() || next < entries.size() || waitingSince >= 0;
}

bool InputFeed::waiting(pid_t pid) const
{
    // A line written reaches the program's side of a terminal a moment
    // later: until a read has returned since the last write, the program
    // may still be about to get it.
    return !ended && writer >= 0 && pending.empty() && queued() == 0 &&
           selfcheck::blockedReadingInput(pid) &&
           (readsAtWrite < 0 || readsDone(pid) > readsAtWrite);
}

bool InputFeed::waitingNow(pid_t pid) const
{
    return next >= entries.size() && waiting(pid);
}

// The end of input on a terminal: reads that find nothing return 0 at
// once (VMIN 0), as at the end of a file. Set while the program waits in a
// read that asked for at least one byte, just before the last entry is
// written (whole, as every entry is): that read gets it, every later one
// the end.
void InputFeed::endAfterWritten()
{
    ended = true;
    termios mode{};
    if (isatty(reader) && tcgetattr(reader, &mode) == 0) {
        mode.c_cc[VMIN] = 0;
        mode.c_cc[VTIME] = 0;
        tcsetattr(reader, TCSANOW, &mode);
    }
}

InputFeed::State InputFeed::check(pid_t pid, double now, double grace)
{
    if (!writePending()) {
        waitingSince = -1;
        return State::busy;
    }
    if (ended && writer >= 0 && !isatty(reader)) {
        close(writer); // a pipe: what is in it is still read, then the end
        writer = -1;
    }
    if (!waiting(pid)) {
        waitingSince = -1;
        return State::busy;
    }
    if (next < entries.size()) {
        return State::wantsNext;
    }
    if (waitingSince < 0) {
        waitingSince = now;
    }
    return now - waitingSince >= grace ? State::waitedTooLong : State::busy;
}

void InputFeed::giveNext(pid_t pid, long long outputSoFar)
{
    placed.insert(placed.end(), static_cast<size_t>(linesIn[next]), outputSoFar);
    readsAtWrite = readsDone(pid);
    pending = entries[next++];
    if (next == entries.size() && ends) {
        endAfterWritten();
    }
    writePending();
}

} // namespace sandbox
