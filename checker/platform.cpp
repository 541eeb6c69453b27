#include "platform.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include "checker/workdir_linux.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace selfcheck {

bool readFile(const std::string &path, std::string *bytes)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    bytes->clear();
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes->append(buffer, got);
    }
    fclose(file);
    return true;
}

bool writeFile(const std::string &path, const std::string &bytes)
{
    for (size_t at = 1; at < path.size(); at++) {
        if (path[at] == '/' || path[at] == '\\') {
            std::string folder = path.substr(0, at);
#ifdef _WIN32
            CreateDirectoryA(folder.c_str(), nullptr);
#else
            mkdir(folder.c_str(), 0755);
#endif
        }
    }
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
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

bool isRegularFile(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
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

bool isRegularFile(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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
