// Adds the integers from 1 to n. The sum is a 32-bit int: past n = 65535 it
// wraps around.
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int n, i;
    int sum = 0;

    printf("请输入正整数n：");
    if (readInt(&n) != 1) {
        puts("输入错误！");
        return 0;
    }
    for (i = 1; i <= n; i++) {
        // Added as unsigned, the sum wraps modulo 2^32 by definition and
        // reads back as the 32-bit two's-complement result.
        sum = (int)((unsigned)sum + (unsigned)i);
        // For n = 2147483647, i <= n is always true: stop at n itself
        // instead of stepping past the largest int.
        if (i == n) {
            break;
        }
    }
    printf("1到%d的累加和为：%d\n", n, sum);
    return 0;
}
