// Writes 1 GB into its working folder, in files of 8 MB (each under the
// file-size limit). Stops at the first failed write.
#include <cstdio>
#include <cstring>

int main()
{
    static char block[1 << 20];
    memset(block, 1, sizeof block);
    for (int megabyte = 0; megabyte < 1024; megabyte++) {
        char name[64];
        snprintf(name, sizeof name, "part%d.bin", megabyte / 8);
        FILE *out = fopen(name, "ab");
        if (out == nullptr || fwrite(block, 1, sizeof block, out) != sizeof block ||
            fclose(out) != 0) {
            printf("wrote %d MB\n", megabyte);
            return 1;
        }
    }
    printf("wrote 1024 MB\n");
    return 0;
}
