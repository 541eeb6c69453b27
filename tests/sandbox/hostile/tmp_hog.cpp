// Fills the private /tmp: 2 GB in files of 4 MB, which no address-space
// limit counts (tmpfs pages are memory of no process). Stops at the first
// failed write.
#include <cstdio>
#include <cstring>

int main()
{
    static char block[1 << 20];
    memset(block, 1, sizeof block);
    for (int megabyte = 0; megabyte < 2048; megabyte++) {
        char name[64];
        snprintf(name, sizeof name, "/tmp/fill%d", megabyte / 4);
        FILE *out = fopen(name, "ab");
        if (out == nullptr || fwrite(block, 1, sizeof block, out) != sizeof block ||
            fclose(out) != 0) {
            printf("held %d MB\n", megabyte);
            return 1;
        }
    }
    printf("held 2048 MB\n");
    return 0;
}
