// Makes 100 000 empty files in its working folder.
#include <cstdio>

int main()
{
    for (int i = 0; i < 100000; i++) {
        char name[32];
        snprintf(name, sizeof name, "f%d", i);
        FILE *out = fopen(name, "w");
        if (out == nullptr) {
            // With f0 to f4 made, a failure on f5 prints 5.
            printf("made %d files\n", i);
            return 1;
        }
        // Closed each time, so open files do not pile up to their limit.
        fclose(out);
    }
    printf("made 100000 files\n");
    return 0;
}
