/*
 * Prompts, then adds two numbers as int, so their sum must fit that type.
 */
#include <cstdio>

int main()
{
    int a = 0, b = 0;
    printf("请输入两个整数：");
    if (scanf("%d %d", &a, &b) != 2) {
        return 1;
    }
    printf("和是：%d", a + b);
    return 0;
}
