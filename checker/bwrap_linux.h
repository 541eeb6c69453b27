// Bubblewrap: the command line that starts a sandbox, and whether it
// works here.
//
// How it works: sandboxArguments() builds bwrap's arguments up to the
// command: /usr and the top folders' links read-only, a few files of /etc,
// a new /proc, a minimal /dev, a private /tmp, the paths a run may read
// bound read-only and its folders writable, and the root remounted
// read-only. Whether bwrap works is learnt once a process, only from
// bubblewrap's own start: a probe that runs /bin/true the way a batch
// does, or the first batch, whose executor says "ready" before any run.
#ifndef SELFCHECK_BWRAP_LINUX_H
#define SELFCHECK_BWRAP_LINUX_H

#include <mutex>
#include <string>
#include <vector>

namespace sandbox::detail {

std::string bwrapPath();

// The bwrap command line of a batch's sandbox up to the command: the
// system's files read-only, `readable` read-only, `dir` (its working
// folder) writable, a private /tmp, /proc and a minimal /dev, no network.
// `tmpSize`: the arguments that size its /tmp.
std::vector<std::string> sandboxArguments(const std::string &dir,
                                          const std::vector<std::string> &readable,
                                          const std::vector<std::string> &tmpSize);

// What is known of bubblewrap in this process, decided once: by a probe
// before any student's program (sandboxAvailable), or by the first batch,
// whose sandbox says that it started before it runs anything. Once it has
// worked, a batch whose sandbox fails is an error, never a reason to run
// with less.
struct Knowledge {
    std::mutex lock;
    int works = -1; // -1 not yet known, 1 it works, 0 it does not (reason says why)
    std::string reason{};
};

Knowledge &knowledge();

// The reasons that need no sandbox start: switched off, or no bwrap.
std::string ruledOut();

// The reason a sandbox could not be made, for the notice.
std::string setupFailure(const std::string &reason);

} // namespace sandbox::detail

#endif
