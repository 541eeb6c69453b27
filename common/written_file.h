// Closing a file that a program has written, with the proof that every byte
// was handed to the system.
#ifndef COMMON_WRITTEN_FILE_H
#define COMMON_WRITTEN_FILE_H

#include <cstdio>

// Flushes and closes fp. Returns 0 when the flush, the stream's error flag
// and the close all report success, and EOF otherwise. A full disk often
// shows only here, when the buffered bytes are finally written out; some
// runtimes report it only through the error flag, so all three are checked.
// Success means the system took every byte; it may still keep them in its
// own cache for a while before they are on the disk.
static inline int closeWrittenFile(FILE *fp)
{
    int failed = fflush(fp) != 0;
    if (ferror(fp)) {
        failed = 1;
    }
    if (fclose(fp) != 0) {
        failed = 1;
    }
    return failed ? EOF : 0;
}

#endif
