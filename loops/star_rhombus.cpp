// 用星号画菱形：上半部分逐行变宽，下半部分逐行变窄；偶数行数画小一号的奇数菱形。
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
    // 输入 2147483647 时 n + 1 超出 int，所以在 64 位里加 1。
    half = (int)(((long long)n + 1) / 2);

    // 上半部分：第 i 行先空 half - i 格，再画 2 * i - 1 个星号。
    for (i = 1; i <= half; i++) {
        for (k = 0; k < half - i; k++) {
            putchar(' ');
        }
        // 写成 2 * (i - 1) + 1：最大的菱形在最宽一行，2 * i 本身会超出 int。
        for (j = 0; j < 2 * (i - 1) + 1; j++) {
            putchar('*');
        }
        putchar('\n');
    }
    // 下半部分：比上半部分少一行，逐行缩进一格、少两个星号。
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
