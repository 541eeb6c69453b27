// A program that gets everything wrong, for the harness's own test: it
// answers with the wrong text, ends with status 3 and leaves a stray file.
#include <cstdio>

int main(void)
{
    printf("wrong answer \n");
    FILE *stray = fopen("stray.txt", "w");
    if (stray != NULL) {
        fputs("left behind", stray);
        fclose(stray);
    }
    return 3;
}
