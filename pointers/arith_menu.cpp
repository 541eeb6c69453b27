// 四则运算器：输入的编号从函数指针表里选出运算，不用为每种运算写一个分支。
#include <cstdio>

#include "common/console_input.h"

// 输入的两个数可以让和、差、积超出 int：先转成无符号数计算（按 2^32 回绕
// 有定义），再转回 int。
int add(int a, int b)
{
    // 2147483647 + 1 gives -2147483648 here.
    return (int)((unsigned)a + (unsigned)b);
}

int subtract(int a, int b)
{
    return (int)((unsigned)a - (unsigned)b);
}

int multiply(int a, int b)
{
    return (int)((unsigned)a * (unsigned)b);
}

// 商向零取整。除数为 0 时说明原因并返回 0。
int divide(int a, int b)
{
    if (b == 0) {
        puts("错误：除数不能为0");
        return 0;
    }
    // 除以 -1 就是取相反数，和其他运算一样回绕：最小的 int 除以 -1 得到它
    // 自己，而不是让除法出错。
    if (b == -1) {
        return subtract(0, a);
    }
    // The two special divisors are gone by now, so the plain division cannot overflow; -7 / 2
    // gives -3.
    return a / b;
}

int main(void)
{
    // The order must match the numbers in the prompt, and divide must stay at index 3, because the
    // test before the result is printed recognises a division by that number.
    int (*opFunc[4])(int, int) = {add, subtract, multiply, divide};
    int a, b, choice;
    int result;

    printf("请输入两个整数：");
    if (readInt(&a) != 1 || readInt(&b) != 1) {
        puts("输入错误！");
        return 0;
    }
    printf("请选择运算：0-加 1-减 2-乘 3-除：");
    if (readInt(&choice) != 1) {
        puts("输入错误！");
        return 0;
    }
    // 先检查编号，opFunc 只有下标 0 到 3。
    if (choice < 0 || choice > 3) {
        puts("无效选择");
        return 0;
    }
    result = opFunc[choice](a, b);
    // 除数为 0 时 divide 已经说明了原因，没有结果可打印。
    if (!(choice == 3 && b == 0)) {
        printf("结果：%d\n", result);
    }
    return 0;
}
