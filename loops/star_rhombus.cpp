// Draws a diamond of asterisks: an upper half that widens row by row, then a
// lower half that narrows. An even number of rows draws the diamond of the
// next lower odd height.
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int n, half;
    int i, j, k;

    printf("请输入菱形的行数（建议为奇数）：");
    if (readInt(&n) != 1) {
        puts("输入错误！");
        return 0;
    }
    // n + 1 is taken in 64 bits, so that n = 2147483647 does not overflow.
    half = (int)(((long long)n + 1) / 2);

    for (i = 1; i <= half; i++) {
        for (k = 0; k < half - i; k++) {
            putchar(' ');
        }
        // 2 * i - 1 asterisks, counted as 2 * (i - 1) + 1: for the largest
        // diamond 2 * i alone would leave the int range on the widest row.
        for (j = 0; j < 2 * (i - 1) + 1; j++) {
            putchar('*');
        }
        putchar('\n');
    }
    for (i = 1; i < half; i++) {
        for (k = 0; k < i; k++) {
            putchar(' ');
        }
        for (j = 0; j < 2 * (half - i) - 1; j++) {
            putchar('*');
        }
        putchar('\n');
    }
    return 0;
}
