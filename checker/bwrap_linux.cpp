#include "checker/bwrap_linux.h"

#include "checker/report_pipe_linux.h"
#include "checker/run_limits_linux.h"
#include "checker/sandbox.h"
#include "checker/sandbox_linux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sandbox {

namespace detail {

std::string bwrapPath()
{
    return findInPath("bwrap");
}

std::vector<std::string> sandboxArguments(const std::string &dir,
                                          const std::vector<std::string> &readable,
                                          const std::vector<std::string> &tmpSize)
{
    std::vector<std::string> args = {bwrapPath(),     "--die-with-parent",   "--unshare-pid",
                                     "--unshare-ipc", "--new-session",       "--unshare-net",
                                     "--unshare-uts", "--unshare-cgroup-try"};
    // Root keeps the real user IDs so that the runs can be given an
    // unprivileged one; anyone else needs a user namespace for the mounts.
    if (geteuid() != 0) {
        args.push_back("--unshare-user");
    }
    args.insert(args.end(), {"--ro-bind", "/usr", "/usr"});
    for (const char *top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        char target[256];
        ssize_t length = readlink(top, target, sizeof target - 1);
        if (length > 0) {
            args.insert(args.end(),
                        {"--symlink", std::string(target, static_cast<size_t>(length)), top});
        } else if (access(top, F_OK) == 0) {
            args.insert(args.end(), {"--ro-bind", top, top});
        }
    }
    args.insert(args.end(), {"--perms", "0755", "--dir", "/etc"});
    for (const char *file :
         {"/etc/ld.so.cache", "/etc/alternatives", "/etc/fonts", "/etc/localtime"}) {
        args.insert(args.end(), {"--ro-bind-try", file, file});
    }
    args.insert(args.end(), {"--proc", "/proc", "--dev", "/dev", "--perms", "1777"});
    args.insert(args.end(), tmpSize.begin(), tmpSize.end());
    args.insert(args.end(), {"--tmpfs", "/tmp"});
    // bwrap would make the folders leading to a bound path private to root;
    // an unprivileged run must be able to pass through them, and no run may
    // write there (as the sandbox's owner it could). The private
    // /tmp starts empty, so a path under it (a project kept in /tmp) is
    // bound like any other.
    std::vector<std::string> mounted = {"/usr", "/proc", "/dev"};
    std::vector<std::string> made = {"/tmp"};
    auto under = [](const std::string &path, const std::vector<std::string> &tops) {
        for (const std::string &top : tops) {
            if (path == top || path.rfind(top + "/", 0) == 0) {
                return true;
            }
        }
        return false;
    };
    auto makeParents = [&](const std::string &path) {
        for (size_t slash = path.find('/', 1); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            std::string parent = path.substr(0, slash);
            if (!under(parent, mounted) &&
                std::find(made.begin(), made.end(), parent) == made.end()) {
                args.insert(args.end(), {"--perms", "0555", "--dir", parent});
                made.push_back(parent);
            }
        }
    };
    for (const std::string &path : readable) {
        if (under(path, mounted)) {
            continue; // already there, read-only
        }
        makeParents(path);
        // A file that is not there (a program that was not built) is
        // missing in the sandbox too: the run then cannot start.
        args.insert(args.end(), {"--ro-bind-try", path, path});
        mounted.push_back(path);
    }
    makeParents(dir);
    args.insert(args.end(), {"--bind", dir, dir, "--chdir", dir});
    // Nothing but the folders bound writable and /tmp can be written: not
    // the root that bwrap made, which an unprivileged sandbox's user owns.
    args.insert(args.end(), {"--remount-ro", "/"});
    return args;
}

Knowledge &knowledge()
{
    static Knowledge known;
    return known;
}

std::string ruledOut()
{
    if (sandboxSwitchedOff()) {
        return utf8(u8"SELFCHECK_NO_SANDBOX=1 关闭了沙箱");
    }
    if (bwrapPath().empty()) {
        return utf8(u8"找不到 bwrap，请安装 bubblewrap");
    }
    return "";
}

std::string setupFailure(const std::string &reason)
{
    return std::string(utf8(u8"bwrap 无法创建沙箱：")) + reason;
}

namespace {

// Starts a sandbox with one run of /bin/true in it, the way a batch does.
bool probe(std::string *why)
{
    const char *tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/selfcheck-probe-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (mkdtemp(folder.data()) == nullptr) {
        *why = utf8(u8"无法创建临时文件夹");
        return false;
    }
    Batch batch;
    batch.workDir = folder.data();
    Run run;
    run.argv = {"/bin/true"};
    // The sandbox is tried, not the limits: a sanitizer's runtime between
    // fork and exec needs more address space than they leave.
    run.limits.addressSpace = 0;
    run.dir = batch.workDir + "/run";
    mkdir(run.dir.c_str(), 0700);
    batch.runs = {run};
    std::string control = batch.workDir + "/.sandbox";
    mkdir(control.c_str(), 0700);
    std::error_code error;
    std::string executor = std::filesystem::read_symlink("/proc/self/exe", error).string();
    std::string problem;
    Started started = startExecutor(batch, executor, true, control + "/batch", &problem);
    std::filesystem::remove_all(batch.workDir, error);
    if (started.setupFailed) {
        *why = setupFailure(started.reason);
        return false;
    }
    const Outcome *outcome = started.outcomes.empty() ? nullptr : &started.outcomes[0];
    if (outcome == nullptr || !outcome->started || outcome->exitStatus != 0) {
        std::string seen = problem;
        if (outcome != nullptr) {
            seen += " /bin/true: exit status " + std::to_string(outcome->exitStatus) + ", signal " +
                    std::to_string(outcome->signal) + " " + outcome->error;
        }
        *why = setupFailure(visible(seen + " " + started.finished.errors));
        return false;
    }
    return true;
}

} // namespace

} // namespace detail

std::vector<std::string> bwrapArguments(const std::string &workDir,
                                        const std::vector<std::string> &readable)
{
    return detail::sandboxArguments(workDir, readable, runlimits::tmpSizeArguments());
}

bool sandboxSwitchedOff()
{
    const char *off = getenv("SELFCHECK_NO_SANDBOX");
    return off != nullptr && strcmp(off, "1") == 0;
}

bool sandboxAvailable(std::string *why)
{
    std::string reason = detail::ruledOut();
    if (reason.empty()) {
        detail::Knowledge &known = detail::knowledge();
        std::lock_guard<std::mutex> hold(known.lock);
        if (known.works < 0) {
            known.works = detail::probe(&known.reason) ? 1 : 0;
        }
        reason = known.reason;
        if (known.works == 1) {
            reason.clear();
        }
    }
    if (why != nullptr) {
        *why = reason;
    }
    return reason.empty();
}

} // namespace sandbox
