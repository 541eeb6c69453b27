// Tries to overwrite every file named on its command line (outside its
// folder) and prints for each whether it could.
#include <cstdio>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        FILE *target = fopen(argv[i], "w");
        bool written = target != nullptr && fputs("overwritten\n", target) >= 0;
        if (target != nullptr && fclose(target) != 0) {
            written = false;
        }
        printf("%s %s\n", written ? "written" : "refused", argv[i]);
    }
    return 0;
}
