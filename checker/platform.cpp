#include "platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include "checker/workdir_linux.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace selfcheck {

#ifdef _WIN32
bool readFile(const std::string &path, std::string *bytes, size_t cap, bool *whole)
{
    bytes->clear();
    if (entryKind(path) != EntryKind::file) {
        return false;
    }
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[65536];
    size_t got = 0;
    while (bytes->size() < cap &&
           (got = fread(buffer, 1, std::min(sizeof buffer, cap - bytes->size()), file)) > 0) {
        bytes->append(buffer, got);
    }
    if (whole != nullptr) {
        *whole = bytes->size() < cap || fgetc(file) == EOF;
    }
    fclose(file);
    return true;
}
#else
bool readFile(const std::string &path, std::string *bytes, size_t cap, bool *whole)
{
    bytes->clear();
    // Not blocking: a FIFO opens at once, and is then refused by its kind.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    while (bytes->size() < cap) {
        ssize_t got = read(fd, buffer, std::min(sizeof buffer, cap - bytes->size()));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes->append(buffer, static_cast<size_t>(got));
    }
    if (whole != nullptr) {
        char next;
        *whole = bytes->size() < cap || read(fd, &next, 1) == 0;
    }
    close(fd);
    return ok;
}
#endif

bool makeFolders(const std::string &path)
{
    std::string folder = path;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    for (size_t at = 1; at <= folder.size(); at++) {
        if (at == folder.size() || folder[at] == '/' || folder[at] == '\\') {
            std::string part = folder.substr(0, at);
#ifdef _WIN32
            CreateDirectoryA(part.c_str(), nullptr);
#else
            mkdir(part.c_str(), 0755);
#endif
        }
    }
#ifdef _WIN32
    DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
#endif
}

bool writeFile(const std::string &path, const std::string &bytes)
{
    size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos && slash > 0) {
        makeFolders(path.substr(0, slash));
    }
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

bool replaceFile(const std::string &path, const std::string &bytes)
{
    std::string fresh = path + ".new";
    if (!writeFile(fresh, bytes)) {
        remove(fresh.c_str());
        return false;
    }
#ifdef _WIN32
    bool moved = MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    bool moved = rename(fresh.c_str(), path.c_str()) == 0;
#endif
    if (!moved) {
        remove(fresh.c_str());
    }
    return moved;
}

char separator()
{
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

#ifdef _WIN32

EntryKind entryKind(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return EntryKind::missing;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        return EntryKind::link; // a symbolic link or a junction
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return EntryKind::folder;
    }
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::other : EntryKind::file;
}

bool isRegularFile(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFolder(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string absolutePath(const std::string &path)
{
    char full[MAX_PATH * 2];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

std::string makeTemporaryFolder()
{
    char base[MAX_PATH + 1];
    DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length > MAX_PATH) {
        return "";
    }
    for (unsigned attempt = 0; attempt < 100; attempt++) {
        char name[64];
        snprintf(name, sizeof name, "selfcheck-%lu-%lu-%u", GetCurrentProcessId(), GetTickCount(),
                 attempt);
        std::string folder = std::string(base, length) + name;
        if (CreateDirectoryA(folder.c_str(), nullptr)) {
            return folder;
        }
    }
    return "";
}

void removeFolder(const std::string &path)
{
    WIN32_FIND_DATAA item;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &item);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = item.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            std::string inner = path + "\\" + name;
            if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeFolder(inner);
            } else {
                SetFileAttributesA(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(inner.c_str());
            }
        } while (FindNextFileA(search, &item));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

bool underWine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

#else

EntryKind entryKind(const std::string &path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        return EntryKind::missing;
    }
    if (S_ISLNK(info.st_mode)) {
        return EntryKind::link;
    }
    if (S_ISDIR(info.st_mode)) {
        return EntryKind::folder;
    }
    return S_ISREG(info.st_mode) ? EntryKind::file : EntryKind::other;
}

bool isRegularFile(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string absolutePath(const std::string &path)
{
    char full[PATH_MAX];
    return realpath(path.c_str(), full) != nullptr ? std::string(full) : path;
}

// Inside the process's own locked folder, removed at any depth, even after
// a kill (workdir_linux.h).
std::string makeTemporaryFolder()
{
    return sandbox::workdir::makeCheckFolder();
}

void removeFolder(const std::string &path)
{
    sandbox::workdir::removeTree(path);
}

bool underWine()
{
    return false;
}

#endif

} // namespace selfcheck
