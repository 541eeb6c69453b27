// 试除到平方根判断素数，找到第一个因数就离开循环。
#include <cmath>
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int num, i;
    // Stays 1 unless a factor turns up. For 2 and 3 the root is below 2, so the loop never runs
    // and they count as prime.
    int is_prime = 1;

    printf("请输入正整数：");
    if (readInt(&num) != 1) {
        puts("输入错误！");
        return 0;
    }
    // Keeps negative numbers away from sqrt.
    if (num <= 1) {
        is_prime = 0;
    } else {
        // 上界包含平方根本身，素数的平方（如 49）也能被试出来。比较的是
        // 平方根而不是 i * i：num 接近 int 上限时，i * i 会溢出。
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
