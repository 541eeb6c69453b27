// 求 1 到 n 的和；和是 32 位 int，n 超过 65535 就会回绕。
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
        // 输入的 n 可以让和超出 int：按无符号数相加，按 2^32 回绕有定义，
        // 读回来就是 32 位补码的结果。
        sum = (int)((unsigned)sum + (unsigned)i);
        // n = 2147483647 时 i <= n 永远成立：加完 n 就停，不让 i 越过最大的 int。
        if (i == n) {
            break;
        }
    }
    printf("1到%d的累加和为：%d\n", n, sum);
    return 0;
}
