// Text-mode files that behave the same on every platform.
//
// In text mode a newline is stored on disk as CR LF, and CR LF is read back
// as one newline. Every other byte, a lone CR and 0x1A included, passes
// unchanged both ways. openTextFile takes the mode "r" or "w" and returns an
// ordinary FILE *, so fgetc, fgets, fscanf, fputc, fputs and fprintf work on
// it as usual; close it with fclose. It opens the file as openRegularFile
// (regular_file.h) does, and returns NULL when it cannot be opened or is no
// regular file.
#ifndef COMMON_TEXT_FILE_H
#define COMMON_TEXT_FILE_H

#include <cstdio>
#include <cstring>

#include "common/regular_file.h"

#ifdef _WIN32

// The Windows runtime's text mode is the one described above, with one
// exception: its reader stops at a 0x1A byte, as if the file ended there.
// So a file to be read is first searched for 0x1A. Without one, which is
// the usual case, it is read in the runtime's own text mode. With one, it
// is copied, with each CR LF turned into LF, into a temporary binary file
// that is deleted when it is closed, and the program reads that copy; when
// no copy can be made (no usable temporary folder), the file is read in the
// runtime's own text mode all the same, and the reading ends at its 0x1A.

// 1 when the file of descriptor fd holds a 0x1A byte, 0 when it does not
// (or cannot be read, which the reading itself then shows).
static inline int holdsCtrlZ(int fd)
{
    char buffer[65536];
    int got;
    while ((got = _read(fd, buffer, sizeof buffer)) > 0) {
        if (memchr(buffer, 0x1A, (size_t)got) != NULL) {
            return 1;
        }
    }
    return 0;
}

// The file of descriptor fd, read from its start, with each CR LF turned
// into LF, in a temporary binary file that is deleted when it is closed;
// NULL when no such copy can be made.
static inline FILE *translatedCopy(int fd)
{
    char folder[MAX_PATH];
    char copyName[MAX_PATH];
    DWORD folderLength = GetTempPathA(MAX_PATH, folder);
    if (folderLength == 0 || folderLength > MAX_PATH ||
        GetTempFileNameA(folder, "txt", 0, copyName) == 0) {
        return NULL;
    }
    // "D" makes the runtime delete the copy when it is closed.
    FILE *copy = fopen(copyName, "w+bD");
    if (copy == NULL) {
        DeleteFileA(copyName);
        return NULL;
    }
    int failed = _lseek(fd, 0, SEEK_SET) != 0;
    int carriageReturn = 0; // the last byte was a CR, not yet written
    char buffer[65536];
    int got = 0;
    while (!failed && (got = _read(fd, buffer, sizeof buffer)) > 0) {
        for (int i = 0; i < got; i++) {
            if (carriageReturn && buffer[i] != '\n') {
                fputc('\r', copy);
            }
            carriageReturn = buffer[i] == '\r';
            if (!carriageReturn) {
                fputc(buffer[i], copy);
            }
        }
    }
    if (carriageReturn) {
        fputc('\r', copy);
    }
    if (failed || got < 0 || ferror(copy) || fflush(copy) != 0) {
        fclose(copy);
        return NULL;
    }
    rewind(copy);
    return copy;
}

static inline FILE *openTextFile(const char *name, const char *mode)
{
    int writing = strcmp(mode, "w") == 0;
    if (!writing && strcmp(mode, "r") != 0) {
        return NULL;
    }
    int fd = openRegularDescriptor(name, mode);
    if (fd < 0) {
        return NULL;
    }
    if (!writing && holdsCtrlZ(fd)) {
        FILE *copy = translatedCopy(fd);
        if (copy != NULL) {
            _close(fd);
            return copy;
        }
    }
    if (_lseek(fd, 0, SEEK_SET) != 0 || _setmode(fd, _O_TEXT) == -1) {
        _close(fd);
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
#include <cstdlib>
#include <sys/types.h>
#include <unistd.h>

// Linux has no text mode, so the stream is a glibc cookie stream whose read
// and write functions do the translation on the file's descriptor.
struct TextFileCookie {
    int fd;
    unsigned char buffer[4096]; // raw bytes read from the file
    ssize_t position;
    ssize_t length;
    int failed; // a read from the file failed
};

// The next raw byte of the file without taking it: 0 to 255, or -1 at the
// end of the file or after a failed read.
static inline int textFilePeek(TextFileCookie *cookie)
{
    if (cookie->position == cookie->length && !cookie->failed) {
        ssize_t got;
        do {
            got = read(cookie->fd, cookie->buffer, sizeof cookie->buffer);
        } while (got < 0 && errno == EINTR);
        cookie->position = 0;
        cookie->length = got > 0 ? got : 0;
        if (got < 0) {
            cookie->failed = 1;
        }
    }
    if (cookie->position == cookie->length) {
        return -1;
    }
    return cookie->buffer[cookie->position];
}

static inline ssize_t textFileRead(void *handle, char *out, size_t size)
{
    TextFileCookie *cookie = static_cast<TextFileCookie *>(handle);
    size_t count = 0;
    while (count < size) {
        int c = textFilePeek(cookie);
        if (c < 0) {
            break;
        }
        cookie->position++;
        if (c == '\r' && textFilePeek(cookie) == '\n') {
            cookie->position++;
            c = '\n';
        }
        out[count++] = static_cast<char>(c);
    }
    if (count == 0 && cookie->failed) {
        return -1;
    }
    return static_cast<ssize_t>(count);
}

// Writes all of bytes[0..size) to the descriptor; 0 on success, -1 on failure.
static inline int textFileWriteAll(int fd, const char *bytes, size_t size)
{
    while (size > 0) {
        ssize_t done = write(fd, bytes, size);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return -1;
        }
        bytes += done;
        size -= static_cast<size_t>(done);
    }
    return 0;
}

// What a cookie write function returns on failure: glibc takes 0 (and must
// never see a negative value); musl, the libc of the browser build, takes
// only a negative value for a failure.
#ifdef __EMSCRIPTEN__
static const ssize_t textFileWriteFailed = -1;
#else
static const ssize_t textFileWriteFailed = 0;
#endif

// Returns size when every byte was handed to the system and
// textFileWriteFailed otherwise.
static inline ssize_t textFileWrite(void *handle, const char *in, size_t size)
{
    TextFileCookie *cookie = static_cast<TextFileCookie *>(handle);
    char translated[2 * 512];
    size_t used = 0;
    for (size_t i = 0; i < size; i++) {
        if (in[i] == '\n') {
            translated[used++] = '\r';
        }
        translated[used++] = in[i];
        if (used >= sizeof translated - 1) {
            if (textFileWriteAll(cookie->fd, translated, used) != 0) {
                return textFileWriteFailed;
            }
            used = 0;
        }
    }
    if (textFileWriteAll(cookie->fd, translated, used) != 0) {
        return textFileWriteFailed;
    }
    return static_cast<ssize_t>(size);
}

static inline int textFileClose(void *handle)
{
    TextFileCookie *cookie = static_cast<TextFileCookie *>(handle);
    int result = close(cookie->fd);
    free(cookie);
    return result == 0 ? 0 : EOF;
}

static inline FILE *openTextFile(const char *name, const char *mode)
{
    if (strcmp(mode, "r") != 0 && strcmp(mode, "w") != 0) {
        errno = EINVAL;
        return NULL;
    }
    int fd = openRegularDescriptor(name, mode);
    if (fd < 0) {
        return NULL;
    }
    TextFileCookie *cookie = static_cast<TextFileCookie *>(malloc(sizeof(TextFileCookie)));
    if (cookie == NULL) {
        close(fd);
        return NULL;
    }
    cookie->fd = fd;
    cookie->position = 0;
    cookie->length = 0;
    cookie->failed = 0;
    cookie_io_functions_t functions = {textFileRead, textFileWrite, NULL, textFileClose};
    FILE *stream = fopencookie(cookie, mode, functions);
    if (stream == NULL) {
        close(fd);
        free(cookie);
    }
    return stream;
}

#endif

#endif
