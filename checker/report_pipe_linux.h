// Starting a helper (bubblewrap, the executor, a run's supervisor) and
// reading what it reports, plus the small pieces of text and I/O that the
// sandbox's files share.
//
// How it works: startHelper() forks and execs the helper with /dev/null
// as its standard input and output, its standard error and a report pipe
// (descriptor 3) to be read back, and the descriptors it is given from 4
// on; nothing else of the checker reaches it. collectReports() reads both,
// capped, handing on each whole report line as soon as it is in; the
// helper is killed at the end of its time, and it may be left to end by
// itself once it said enough.
#ifndef SELFCHECK_REPORT_PIPE_LINUX_H
#define SELFCHECK_REPORT_PIPE_LINUX_H

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace sandbox::detail {

// What a report line, and bubblewrap's own message, may hold at most.
inline constexpr size_t kLineCap = 4096;

// Seconds on the monotonic clock.
double now();
// A program's path from PATH; empty when it is not there.
std::string findInPath(const std::string &name);
// argv for exec: pointers into `args`, ended by a null pointer.
std::vector<char *> cArgs(std::vector<std::string> &args);
bool startsWith(const std::string &text, const std::string &prefix);
// Whether `path` lies below `folder` (not the folder itself).
bool inside(const std::string &path, const std::string &folder);
// A message of bubblewrap's for the student's screen and the reports: one
// line, at most kLineCap bytes, with control characters, invalid UTF-8 and
// the C1 controls written as \xNN.
std::string visible(const std::string &text);

// What a started helper said and how it ended.
struct Finished {
    int status = -1;       // its exit status; -1 when it was killed or did not start
    bool timedOut = false; // killed at the end of its time
    pid_t running = -1;    // still ending, to be reaped later (see `enough`)
    std::string report{};  // what it wrote on its report pipe, capped
    std::string errors{};  // its standard error, capped
};

// A helper started, whose reports are still to be read.
struct Helper {
    pid_t pid = -1; // -1: it could not be started
    int errorFd = -1;
    int reportFd = -1;
};

// Starts `args` (argv[0] a path) with /dev/null as standard input and
// output, its standard error and a report pipe (descriptor 3) to be read
// back, and the descriptors `passed` as 4, 5, ...; nothing else of this
// process reaches it.
Helper startHelper(std::vector<std::string> args, const std::vector<int> &passed);

// Reads a started helper's standard error (`errorFd`, -1: none) and report
// pipe (both closed here), capped, and reaps it. It is killed when it takes
// more than `seconds`. With `enough`, it is left to end by itself once its
// report holds that many lines. `onLine` gets each whole line of the
// report as soon as it is in.
Finished collectReports(pid_t pid, int errorFd, int reportFd, double seconds, size_t reportCap,
                        size_t enough = 0,
                        const std::function<void(const std::string &)> &onLine = {});

// Places `sources` as descriptors first, first + 1, ... of the calling
// process (a child after fork) and closes every descriptor above them, or
// marks them close-on-exec; those below `first` stay as they are.
void placeDescriptors(const std::vector<int> &sources, int first, bool closeTheRest);

// The complete lines of a report.
std::vector<std::string> reportLines(const std::string &report);
bool writeAll(int fd, const std::string &text);
// Up to `cap` bytes, to the end of the file or pipe.
std::string readAll(int fd, size_t cap);

} // namespace sandbox::detail

#endif
