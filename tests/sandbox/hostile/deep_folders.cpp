// Makes a chain of folders deeper than PATH_MAX (3000 levels of "d/",
// 6000 bytes) with a file at the bottom; walking by path (nftw) fails there.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

int main()
{
    for (int level = 0; level < 3000; level++) {
        if (mkdir("d", 0755) != 0 || chdir("d") != 0) {
            printf("stopped at level %d\n", level);
            return 1;
        }
    }
    FILE *out = fopen("bottom.txt", "w");
    if (out == nullptr) {
        return 1;
    }
    fputs("deep\n", out);
    fclose(out);
    printf("3000 levels\n");
    return 0;
}
