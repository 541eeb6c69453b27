// The cgroup code against fake cgroup trees (folders laid out like
// /sys/fs/cgroup, version 2 and version 1), and the work folders' removal
// and locks on real folders.
#include "checker/cgroup_linux.h"
#include "checker/run_limits_linux.h"
#include "checker/workdir_linux.h"
#include "support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using sandbox::cgroup::Group;
using sandbox::cgroup::Place;
using support::freshFolder;
using support::readFile;
using support::writeFile;

void makeFolders(const std::string &path)
{
    std::filesystem::create_directories(path);
}

// A version 2 tree: the root hands memory and pids down to /user.slice,
// which holds this process's group /user.slice/session-1.scope.
std::string fakeVersionTwo(const std::string &subtreeOfParent)
{
    std::string root = freshFolder();
    writeFile(root + "/cgroup.controllers", "cpuset cpu io memory hugetlb pids rdma misc\n");
    writeFile(root + "/cgroup.subtree_control", "cpu io memory pids\n");
    makeFolders(root + "/user.slice/session-1.scope");
    writeFile(root + "/user.slice/cgroup.controllers", "cpu io memory pids\n");
    writeFile(root + "/user.slice/cgroup.subtree_control", subtreeOfParent);
    writeFile(root + "/user.slice/session-1.scope/cgroup.procs", "1\n");
    return root;
}

// A version 1 tree as on a machine with hybrid cgroups: memory and pids
// hierarchies, and a version 2 one holding only hugetlb.
std::string fakeVersionOne()
{
    std::string root = freshFolder();
    makeFolders(root + "/memory/box/one");
    writeFile(root + "/memory/box/one/memory.limit_in_bytes", "9223372036854771712\n");
    writeFile(root + "/memory/box/one/cgroup.procs", "1\n");
    makeFolders(root + "/pids");
    writeFile(root + "/pids/cgroup.procs", "1\n");
    makeFolders(root + "/unified");
    writeFile(root + "/unified/cgroup.controllers", "hugetlb\n");
    return root;
}

const char *const kSelfTwo = "0::/user.slice/session-1.scope\n";
const char *const kSelfOne = "9:name=systemd:/\n8:pids:/\n5:devices:/\n4:memory:/box/one\n"
                             "3:cpu,cpuacct:/\n0::/\n";

// Where the groups go: beside this process's group on version 2 (whose
// parent hands the controllers down, switched on where they are off), below
// it on version 1; no place without the controllers or write access.
TEST(CgroupPlace, IsFoundInEachLayout)
{
    std::string two = fakeVersionTwo("memory pids\n");
    Place place = sandbox::cgroup::findPlace(two, kSelfTwo);
    EXPECT_EQ(place.version, 2) << place.why;
    EXPECT_EQ(place.memory, two + "/user.slice");
    EXPECT_EQ(place.pids, two + "/user.slice");

    std::string off = fakeVersionTwo("cpu\n");
    place = sandbox::cgroup::findPlace(off, kSelfTwo);
    EXPECT_EQ(place.version, 2) << place.why;
    EXPECT_EQ(readFile(off + "/user.slice/cgroup.subtree_control"), "+memory +pids");

    // In the root of the hierarchy: groups go at the top.
    place = sandbox::cgroup::findPlace(two, "0::/\n");
    EXPECT_EQ(place.version, 2) << place.why;
    EXPECT_EQ(place.memory, two);

    std::string one = fakeVersionOne();
    place = sandbox::cgroup::findPlace(one, kSelfOne);
    EXPECT_EQ(place.version, 1) << place.why;
    EXPECT_EQ(place.memory, one + "/memory/box/one");
    EXPECT_EQ(place.pids, ""); // the process limit counts without it

    // Version 2 without the memory controller, and no version 1 either.
    std::string bare = freshFolder();
    writeFile(bare + "/cgroup.controllers", "hugetlb\n");
    place = sandbox::cgroup::findPlace(bare, "0::/\n");
    EXPECT_EQ(place.version, 0);
    EXPECT_NE(place.why, "");

    // A version 1 hierarchy that this process's line does not name.
    place = sandbox::cgroup::findPlace(one, "0::/\n");
    EXPECT_EQ(place.version, 0);

    if (geteuid() != 0) {
        chmod((one + "/memory/box/one").c_str(), 0555);
        place = sandbox::cgroup::findPlace(one, kSelfOne);
        EXPECT_EQ(place.version, 0);
        EXPECT_NE(place.why.find("no write access"), std::string::npos) << place.why;
        chmod((one + "/memory/box/one").c_str(), 0755);
    }
    for (const std::string &tree : {two, off, one, bare}) {
        std::filesystem::remove_all(tree);
    }
}

// A run's group: its limits written where each version keeps them, what it
// saw read back, and the whole tree removed again (the fake tree's control
// files go with its folders, as the kernel's do with a group).
TEST(CgroupGroup, SetsTheLimitsReadsTheEventsAndIsRemoved)
{
    struct Layout {
        std::string name;
        std::string root;
        std::string self;
    };
    for (const Layout &layout : {Layout{"v2", fakeVersionTwo("memory pids\n"), kSelfTwo},
                                 Layout{"v1", fakeVersionOne(), kSelfOne}}) {
        SCOPED_TRACE(layout.name);
        Place place = sandbox::cgroup::findPlace(layout.root, layout.self);
        std::string why;
        Group batch = Group::make(place, "selfcheck-1-0", &why);
        ASSERT_TRUE(batch.valid()) << why;
        Group run = batch.child("run0", 512LL << 20, 16, &why);
        ASSERT_TRUE(run.valid()) << why;
        std::string memory = place.memory + "/selfcheck-1-0/run0";
        EXPECT_EQ(run.memoryFolder(), memory);
        if (layout.name == "v2") {
            EXPECT_EQ(run.pidsFolder(), memory);
            EXPECT_EQ(readFile(memory + "/pids.max"), "16");
            EXPECT_EQ(readFile(place.memory + "/selfcheck-1-0/cgroup.subtree_control"),
                      "+memory +pids");
            EXPECT_EQ(readFile(memory + "/memory.max"), "536870912");
            EXPECT_EQ(readFile(memory + "/memory.swap.max"), "0");
            EXPECT_EQ(batch.folders(), std::vector<std::string>{place.memory + "/selfcheck-1-0"});
            // Nothing reached the limit, then an OOM kill.
            writeFile(memory + "/memory.events", "low 0\nhigh 0\nmax 3\noom 0\noom_kill 0\n");
            EXPECT_FALSE(run.usage().limitHit);
            writeFile(memory + "/memory.events", "low 0\nhigh 0\nmax 9\noom 1\noom_kill 1\n");
            writeFile(memory + "/memory.peak", "536870912\n");
        } else {
            EXPECT_EQ(readFile(memory + "/memory.limit_in_bytes"), "536870912");
            EXPECT_EQ(batch.folders(), std::vector<std::string>{place.memory + "/selfcheck-1-0"});
            writeFile(memory + "/memory.oom_control",
                      "oom_kill_disable 0\nunder_oom 0\noom_kill 0\n");
            writeFile(memory + "/memory.max_usage_in_bytes", "1048576\n");
            EXPECT_FALSE(run.usage().limitHit);
            writeFile(memory + "/memory.oom_control",
                      "oom_kill_disable 0\nunder_oom 0\noom_kill 2\n");
            writeFile(memory + "/memory.max_usage_in_bytes", "536870912\n");
        }
        sandbox::cgroup::Usage usage = run.usage();
        EXPECT_TRUE(usage.limitHit);
        EXPECT_EQ(usage.peak, 512LL << 20);
        // The next run in the group: what it sees counts from its start.
        ASSERT_TRUE(run.setLimits(256LL << 20, 8));
        EXPECT_FALSE(run.usage().limitHit);
        if (layout.name == "v2") {
            EXPECT_EQ(readFile(memory + "/memory.max"), "268435456");
            writeFile(memory + "/memory.events", "low 0\nhigh 0\nmax 9\noom 2\noom_kill 1\n");
        } else {
            EXPECT_EQ(readFile(memory + "/memory.limit_in_bytes"), "268435456");
            EXPECT_EQ(readFile(memory + "/memory.max_usage_in_bytes"), "0");
            writeFile(memory + "/memory.oom_control",
                      "oom_kill_disable 0\nunder_oom 0\noom_kill 3\n");
        }
        EXPECT_TRUE(run.usage().limitHit);
        // Memory the run before still holds in the group (its /tmp not yet
        // taken down) would count as the next run's: no limits then, and
        // the caller makes a fresh group.
        std::string held =
            memory + (layout.name == "v2" ? "/memory.current" : "/memory.usage_in_bytes");
        writeFile(held, std::to_string(20LL << 20) + "\n");
        EXPECT_FALSE(run.setLimits(256LL << 20, 8));
        writeFile(held, std::to_string(1LL << 20) + "\n");
        EXPECT_TRUE(run.setLimits(256LL << 20, 8));
        // The executor sees the batch's group again from its folders.
        Group again = Group::existing(batch.version(), batch.memoryFolder(), batch.pidsFolder());
        EXPECT_EQ(again.folders(), batch.folders());
        // A fake tree keeps its files; the kernel's go with the folder.
        for (const std::string &folder : run.folders()) {
            for (const auto &file : std::filesystem::directory_iterator(folder)) {
                unlink(file.path().c_str());
            }
        }
        for (const std::string &folder : batch.folders()) {
            unlink((folder + "/cgroup.subtree_control").c_str());
        }
        EXPECT_TRUE(batch.remove());
        EXPECT_FALSE(std::filesystem::exists(place.memory + "/selfcheck-1-0"));
        std::filesystem::remove_all(layout.root);
    }
}

// Groups of checkers that are gone are removed, those of a live one kept.
TEST(CgroupGroup, AbandonedGroupsOfGoneCheckersAreRemoved)
{
    std::string root = fakeVersionOne();
    Place place = sandbox::cgroup::findPlace(root, kSelfOne);
    pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    std::string live = "selfcheck-" + std::to_string(getpid()) + "-0";
    std::string dead = "selfcheck-" + std::to_string(gone) + "-3";
    for (const std::string &name : {live, dead}) {
        makeFolders(place.memory + "/" + name + "/run1");
    }
    EXPECT_EQ(sandbox::cgroup::removeAbandoned(place, "selfcheck"), 1);
    EXPECT_TRUE(std::filesystem::exists(place.memory + "/" + live));
    EXPECT_FALSE(std::filesystem::exists(place.memory + "/" + dead));
    std::filesystem::remove_all(root);
}

bool hasSequence(const std::vector<std::string> &args, const std::vector<std::string> &part)
{
    return std::search(args.begin(), args.end(), part.begin(), part.end()) != args.end();
}

// What a batch adds to bubblewrap's arguments, all before the root is
// made read-only: its group bound writable, and on version 2 no cgroup
// namespace of its own; no tmpfs (each run's own sandbox mounts its case
// folder's). The executor finds the group and the case folders (not the
// build's, whose program the cases read) again from the control file; the
// group goes with the batch.
TEST(BatchLimits, AddTheGroupAndTheFoldersToTheSandbox)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        std::string root = version == 2 ? fakeVersionTwo("memory pids\n") : fakeVersionOne();
        Place place = sandbox::cgroup::findPlace(root, version == 2 ? kSelfTwo : kSelfOne);
        std::string work = freshFolder();
        std::string control = work + "/.sandbox";
        mkdir(control.c_str(), 0755);
        sandbox::Batch batch;
        batch.workDir = work;
        batch.runs.resize(2);
        batch.runs[0].dir = work + "/build";  // a build
        batch.runs[1].dir = work + "/0.case"; // a case with a 16 MB file-size limit
        batch.runs[1].readable = {work + "/build/hello"};
        batch.runs[1].limits.fileSize = 16LL << 20;
        std::vector<std::string> args = {"bwrap", "--unshare-pid", "--unshare-cgroup-try",
                                         "--remount-ro", "/"};
        std::string group;
        {
            sandbox::runlimits::BatchLimits limits(true, control, place);
            limits.amend(&args);
            limits.describe(batch);
            std::string mine = "selfcheck-" + std::to_string(getpid()) + "-";
            for (const auto &entry : std::filesystem::directory_iterator(place.memory)) {
                if (entry.path().filename().string().rfind(mine, 0) == 0) {
                    group = entry.path().string();
                }
            }
            ASSERT_NE(group, "");
            EXPECT_TRUE(hasSequence(args, {"--bind", group, group}));
            // The case folders get their tmpfs in each run's own sandbox.
            EXPECT_EQ(std::count(args.begin(), args.end(), "--tmpfs"), 0);
            EXPECT_TRUE(hasSequence(args, {"--remount-ro", "/"}));
            EXPECT_EQ(args[args.size() - 2], "--remount-ro");
            bool namespaced =
                std::find(args.begin(), args.end(), "--unshare-cgroup-try") != args.end();
            EXPECT_EQ(namespaced, version == 1);
            EXPECT_EQ(readFile(control + "/limits"),
                      "cgroup " + std::to_string(version) + "\nmemory " + group + "\npids " +
                          (version == 2 ? group : "") + "\ntmpfs " + work + "/0.case\n");
            if (version == 2) {
                unlink((group + "/cgroup.subtree_control").c_str());
            }
        }
        EXPECT_FALSE(std::filesystem::exists(group));
        std::filesystem::remove_all(work);
        std::filesystem::remove_all(root);
    }
}

// A chain of folders deeper than PATH_MAX, made by descriptor.
void makeDeepChain(const std::string &top, int levels)
{
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < levels && fd >= 0; level++) {
        mkdirat(fd, "deeper", 0755);
        int next = openat(fd, "deeper", O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    int file = openat(fd, "bottom.txt", O_WRONLY | O_CREAT, 0644);
    EXPECT_GE(file, 0);
    close(file);
    close(fd);
}

// Any depth goes, what a link points to stays, the emptied folder stays.
TEST(WorkFolder, RemovalGoesToAnyDepthAndFollowsNoLink)
{
    std::string outside = freshFolder();
    writeFile(outside + "/keep.txt", "kept\n");
    std::string work = freshFolder();
    makeDeepChain(work, 700); // "deeper/" 700 times: 4900 bytes > PATH_MAX
    symlink(outside.c_str(), (work + "/link").c_str());
    makeFolders(work + "/closed/inner");
    writeFile(work + "/closed/inner/file", "x");
    chmod((work + "/closed/inner").c_str(), 0);
    chmod((work + "/closed").c_str(), 0500);
    EXPECT_TRUE(sandbox::workdir::emptyFolder(work));
    EXPECT_TRUE(std::filesystem::is_empty(work));
    EXPECT_EQ(readFile(outside + "/keep.txt"), "kept\n");

    makeDeepChain(work, 700);
    sandbox::workdir::removeTree(work);
    EXPECT_FALSE(std::filesystem::exists(work));
    std::filesystem::remove_all(outside);
}

// The process's folder holds its lock; a later checker removes only the
// folders whose lock is free (or old ones without a lock), only its own user's.
TEST(WorkFolder, StaleFoldersGoOnlyWhenTheirLockIsFree)
{
    std::string tmp = freshFolder();
    auto make = [&](const std::string &name, bool lock) {
        makeFolders(tmp + "/" + name + "/check-1");
        makeDeepChain(tmp + "/" + name + "/check-1", 20);
        if (lock) {
            writeFile(tmp + "/" + name + "/.lock", "");
        }
    };
    make("selfcheck-free", true);
    make("selfcheck-held", true);
    make("selfcheck-young", false);
    make("selfcheck-old", false);
    make("other-name", true);
    utimbuf old = {time(nullptr) - 7200, time(nullptr) - 7200};
    utime((tmp + "/selfcheck-old").c_str(), &old);
    int held = open((tmp + "/selfcheck-held/.lock").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    bool asRoot = geteuid() == 0;
    if (asRoot) {
        make("selfcheck-others", true);
        std::filesystem::path other = tmp + "/selfcheck-others";
        for (const auto &entry : std::filesystem::recursive_directory_iterator(other)) {
            lchown(entry.path().c_str(), 65534, 65534);
        }
        lchown(other.c_str(), 65534, 65534);
    }
    EXPECT_EQ(sandbox::workdir::removeStaleFolders(tmp, geteuid()), 2);
    EXPECT_FALSE(std::filesystem::exists(tmp + "/selfcheck-free"));
    EXPECT_FALSE(std::filesystem::exists(tmp + "/selfcheck-old"));
    EXPECT_TRUE(std::filesystem::exists(tmp + "/selfcheck-held/check-1"));
    EXPECT_TRUE(std::filesystem::exists(tmp + "/selfcheck-young/check-1"));
    EXPECT_TRUE(std::filesystem::exists(tmp + "/other-name/check-1"));
    if (asRoot) {
        EXPECT_TRUE(std::filesystem::exists(tmp + "/selfcheck-others/check-1"));
    }
    close(held);
    std::filesystem::remove_all(tmp);
}

} // namespace
