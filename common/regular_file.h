// Opening a data file of the working folder, and nothing else under its name.
//
// openRegularFile(name, mode) is fopen(name, mode) for the modes "rb", "wb"
// and "rb+", with two guarantees that fopen does not give:
//   - Only a regular file is opened. A FIFO, a device or a directory of
//     that name counts as "cannot be opened", at once: opening a FIFO
//     never waits for a writer or a reader.
//   - The file never gets descriptor 0, 1 or 2. On Linux a program started
//     with a standard stream closed would otherwise get that descriptor for
//     its data file, and its console output would be written into the
//     file; so any of the three that is closed is first opened on
//     /dev/null, as careful command-line tools do. The Windows runtime
//     keeps its descriptors 0 to 2 for the standard streams even when their
//     handles are missing, so there is nothing to take there.
// It returns NULL when the file cannot be opened. openTextFile
// (text_file.h) opens its files the same way.
#ifndef COMMON_REGULAR_FILE_H
#define COMMON_REGULAR_FILE_H

#include <cstdio>
#include <cstring>

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Opens name as the runtime's descriptor in binary mode, for the fopen mode
// "r", "w", "rb", "wb" or "rb+"; -1 when it cannot be opened or is no
// regular file. A file opened for writing only is cut to length 0, after
// the check, so a device of that name is never written to.
static inline int openRegularDescriptor(const char *name, const char *mode)
{
    int reading = mode[0] == 'r';
    int update = strchr(mode, '+') != NULL;
    if (!reading && mode[0] != 'w') {
        return -1;
    }
    DWORD access = update ? GENERIC_READ | GENERIC_WRITE : reading ? GENERIC_READ : GENERIC_WRITE;
    HANDLE handle = CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                reading ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE) {
        return -1;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK || (!reading && !SetEndOfFile(handle))) {
        CloseHandle(handle);
        return -1;
    }
    int fd = _open_osfhandle((intptr_t)handle, update ? _O_RDWR : reading ? _O_RDONLY : _O_WRONLY);
    if (fd < 0) {
        CloseHandle(handle);
    }
    return fd;
}

static inline FILE *openRegularFile(const char *name, const char *mode)
{
    if (strcmp(mode, "rb") != 0 && strcmp(mode, "wb") != 0 && strcmp(mode, "rb+") != 0) {
        return NULL;
    }
    int fd = openRegularDescriptor(name, mode);
    if (fd < 0) {
        return NULL;
    }
    FILE *stream = _fdopen(fd, mode);
    if (stream == NULL) {
        _close(fd);
    }
    return stream;
}

#else

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed;
// 0 on success, -1 when one of them cannot be taken.
static inline int takeStandardStreams(void)
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor is fd, since those below it are open.
            int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened != fd) {
                if (opened >= 0) {
                    close(opened);
                }
                return -1;
            }
        }
    }
    return 0;
}

// Opens name as a descriptor for the fopen mode "r", "w", "rb", "wb" or
// "rb+"; -1 when it cannot be opened or is no regular file.
static inline int openRegularDescriptor(const char *name, const char *mode)
{
    int flags;
    if (strcmp(mode, "r") == 0 || strcmp(mode, "rb") == 0) {
        flags = O_RDONLY;
    } else if (strcmp(mode, "w") == 0 || strcmp(mode, "wb") == 0) {
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    } else if (strcmp(mode, "rb+") == 0) {
        flags = O_RDWR;
    } else {
        errno = EINVAL;
        return -1;
    }
    if (takeStandardStreams() != 0) {
        return -1;
    }
    // O_NONBLOCK: a FIFO is opened at once (or refused) instead of waiting
    // for its other end, and is then turned down like any other non-file.
    int fd = open(name, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        errno = ENXIO;
        return -1;
    }
    return fd;
}

static inline FILE *openRegularFile(const char *name, const char *mode)
{
    if (strcmp(mode, "rb") != 0 && strcmp(mode, "wb") != 0 && strcmp(mode, "rb+") != 0) {
        errno = EINVAL;
        return NULL;
    }
    int fd = openRegularDescriptor(name, mode);
    if (fd < 0) {
        return NULL;
    }
    FILE *stream = fdopen(fd, mode);
    if (stream == NULL) {
        close(fd);
    }
    return stream;
}

#endif

#endif
