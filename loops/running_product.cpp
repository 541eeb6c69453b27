// Computes n! in 64-bit arithmetic. Past 20! the product no longer fits and
// keeps only its low 64 bits.
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int n, i;
    long long factorial = 1;

    printf("请输入正整数n：");
    if (readInt(&n) != 1) {
        puts("输入错误！");
        return 0;
    }
    // From 66! on the product holds 64 factors of 2, so its low 64 bits are
    // 0 and stay 0: the loop stops there. That also ends it for
    // n = 2147483647, which the counter could never step past.
    for (i = 1; i <= n && factorial != 0; i++) {
        // Unsigned multiplication wraps modulo 2^64 by definition; read back
        // as signed, it is the low 64 bits of the true product.
        factorial = (long long)((unsigned long long)factorial * (unsigned long long)i);
    }
    printf("%d的阶乘为：%lld\n", n, factorial);
    return 0;
}
