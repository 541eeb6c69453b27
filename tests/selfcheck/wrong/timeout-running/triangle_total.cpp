// A student's triangle_total whose loop forgets i++: for any n of 1 or more
// it adds 1 for ever, after all of its input was read.
#include <cstdio>

int main()
{
    int n = 0, i = 1, sum = 0;
    printf("请输入正整数n：");
    if (scanf("%d", &n) != 1) {
        printf("输入错误！\n");
        return 0;
    }
    while (i <= n) {
        sum = sum + i;
    }
    printf("1到%d的累加和为：%d\n", n, sum);
    return 0;
}
