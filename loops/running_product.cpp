// 用 64 位整数求 n 的阶乘；超过 20! 放不下，只留下乘积的低 64 位。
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
    // 从 66! 起乘积含 64 个因子 2，低 64 位全是 0，以后一直是 0，循环就此
    // 停下；n = 2147483647 时计数器无法越过 n，也靠这一点结束。
    for (i = 1; i <= n && factorial != 0; i++) {
        // 输入的 n 可以让乘积超出 64 位：按无符号数相乘，回绕有定义，
        // 再当作有符号数读回，就是真实乘积的低 64 位。
        factorial = (long long)((unsigned long long)factorial * (unsigned long long)i);
    }
    printf("%d的阶乘为：%lld\n", n, factorial);
    return 0;
}
