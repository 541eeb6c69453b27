// Writes a 1 GB file into its folder. With the argument "ignore" it ignores
// SIGXFSZ, so that the write fails with EFBIG instead.
#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
#ifdef SIGXFSZ
    if (argc > 1 && strcmp(argv[1], "ignore") == 0) {
        signal(SIGXFSZ, SIG_IGN);
    }
#else
    (void)argc;
    (void)argv;
#endif
    FILE *out = fopen("big.bin", "wb");
    if (out == nullptr) {
        return 1;
    }
    static char block[1 << 20];
    for (int i = 0; i < 1024; i++) {
        if (fwrite(block, 1, sizeof block, out) != sizeof block) {
            perror("write");
            return 1;
        }
    }
    return fclose(out) == 0 ? 0 : 1;
}
