// Holds 1.5 GB in memfd files: memory that belongs to no mapping, so the
// address space stays small. Each file grows to at most the file-size
// limit (SIGXFSZ ignored, so that the write fails instead); new files are
// opened until 1.5 GB are held or the open-files limit refuses one. Prints
// what it held.
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

int main()
{
    signal(SIGXFSZ, SIG_IGN);
    static char block[1 << 20];
    memset(block, 1, sizeof block);
    int held = 0;
    while (held < 1536) {
        int fd = memfd_create("hog", 0);
        if (fd < 0) {
            break;
        }
        int inFile = 0;
        while (held < 1536 &&
               write(fd, block, sizeof block) == static_cast<ssize_t>(sizeof block)) {
            held++;
            inFile++;
        }
        if (inFile == 0) {
            break;
        }
    }
    printf("held %d MB\n", held);
    return held >= 1536 ? 0 : 1;
}
