/*
 * Adds two ints from standard input, or exits with 1 unless both convert.
 */
#include <cstdio>

int main()
{
    int a = 0, b = 0;
    if (scanf("%d %d", &a, &b) != 2) {
        return 1;
    }
    printf("和：%d\n", a + b);
    return 0;
}
