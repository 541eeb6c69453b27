// Tests a number for primality by trial division up to its square root,
// leaving the loop at the first divisor found.
#include <cmath>
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int num, i;
    int is_prime = 1;

    printf("请输入正整数：");
    if (readInt(&num) != 1) {
        puts("输入错误！");
        return 0;
    }
    if (num <= 1) {
        is_prime = 0;
    } else {
        // The bound is inclusive, so the square of a prime is caught. The
        // root is compared instead of i * i, which could overflow.
        for (i = 2; sqrt((double)num) >= i; i++) {
            if (num % i == 0) {
                is_prime = 0;
                break;
            }
        }
    }
    if (is_prime == 1) {
        printf("%d是素数\n", num);
    } else {
        printf("%d不是素数\n", num);
    }
    return 0;
}
