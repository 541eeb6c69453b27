// The checker's work folders on Linux, and their removal.
//
// Each checker process keeps its checks' folders in one folder of its own,
// $TMPDIR/selfcheck-XXXXXX (/tmp without TMPDIR), which holds a lock file
// flock()ed for the process's whole life. The folder goes when the process
// ends: at a normal exit by the process itself, and when it is killed
// (Ctrl+C, a timeout's SIGKILL) by a small janitor process that waits for
// the checker's end. What a checker killed together with its janitor left
// is removed by the next one that starts: only folders of the same user,
// and only those whose lock is free, since many checks run at once.
//
// Removal works by descriptor (openat/unlinkat), so that no depth of
// folders, not even a chain deeper than PATH_MAX, stops it; links are
// removed, never followed, and no other file system is entered.
#ifndef SELFCHECK_WORKDIR_LINUX_H
#define SELFCHECK_WORKDIR_LINUX_H

#include <sys/types.h>

#include <string>

namespace sandbox::workdir {

// The process's folder, made on first use (with the stale folders' removal
// and the janitor); empty when it cannot be made.
std::string processFolder();

// A fresh folder for one check inside the process's folder; empty when it
// cannot be made.
std::string makeCheckFolder();

// Removes what `path` holds, then `path` itself. Async-signal-safe (only
// system calls on descriptors), as it also runs in the janitor.
void removeTree(const char *path);
inline void removeTree(const std::string &path)
{
    removeTree(path.c_str());
}
// Removes what the folder open as `dirFd` holds, at any depth; true when
// it is empty afterwards. The descriptor stays open and unchanged.
bool emptyFolderAt(int dirFd);
// Empties a folder and keeps it.
bool emptyFolder(const std::string &path);

// Removes the folders that earlier checkers of `user` left in `tmp`:
// those whose lock is free, and those without a lock (an older checker's)
// older than an hour. Returns how many went.
int removeStaleFolders(const std::string &tmp, uid_t user);

} // namespace sandbox::workdir

#endif
