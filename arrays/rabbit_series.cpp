// Fills an array with the first n terms of the Fibonacci sequence 1, 1, 2, ...
// and prints them five to a line.
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int fib[100];
    int n;
    int i;

    printf("请输入要生成的斐波那契数列项数n：");
    if (readInt(&n) == 0 || n <= 0) {
        puts("请输入正整数！");
        return 0;
    }
    // fib has room for 100 terms and no more.
    if (n > 100) {
        puts("项数不能超过100！");
        return 0;
    }

    fib[0] = 1;
    if (n > 1) {
        fib[1] = 1;
    }
    for (i = 2; i < n; i++) {
        // From the 47th term on the sum no longer fits in an int: it is
        // added as unsigned, so it wraps modulo 2^32 instead of overflowing.
        fib[i] = (int)((unsigned)fib[i - 1] + (unsigned)fib[i - 2]);
    }

    printf("斐波那契数列前%d项为：\n", n);
    for (i = 0; i < n; i++) {
        printf("%d\t", fib[i]);
        if ((i + 1) % 5 == 0) {
            putchar('\n');
        }
    }
    putchar('\n');
    return 0;
}
