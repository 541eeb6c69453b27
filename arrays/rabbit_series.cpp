// 斐波那契数列 1, 1, 2, ……：数组的每一项由它前面的两项算出，每行打印五项。
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int fib[100];
    int n;
    int i;

    printf("请输入要生成的斐波那契数列项数n：");
    // 超出 int 范围的数，readInt 按正负存成 INT_MAX 或 INT_MIN（返回 2），
    // 所以很大的正数也会得到“项数不能超过100！”。
    if (readInt(&n) == 0 || n <= 0) {
        puts("请输入正整数！");
        return 0;
    }
    // fib 只有 100 个元素的位置。
    if (n > 100) {
        puts("项数不能超过100！");
        return 0;
    }

    fib[0] = 1;
    if (n > 1) {
        fib[1] = 1;
    }
    for (i = 2; i < n; i++) {
        // 从第 47 项起和已超出 int 的范围：按无符号数相加，
        // 结果对 2^32 取模回绕，而不是发生有符号溢出。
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
