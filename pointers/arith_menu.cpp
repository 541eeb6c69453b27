// A four-operation calculator: the typed number picks the operation from a
// table of function pointers, with no branch per operation.
#include <cstdio>

#include "common/console_input.h"

// Sum, difference and product wrap modulo 2^32. They are worked out on
// unsigned values, where wrapping is defined, and converted back.
int add(int a, int b)
{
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

// The quotient truncated toward zero. A zero divisor is refused with a
// message and gives 0.
int divide(int a, int b)
{
    if (b == 0) {
        puts("错误：除数不能为0");
        return 0;
    }
    // Dividing by -1 is a negation, which wraps like the other operations:
    // the smallest int divided by -1 gives itself instead of a fault.
    if (b == -1) {
        return subtract(0, a);
    }
    return a / b;
}

int main(void)
{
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
    if (choice < 0 || choice > 3) {
        puts("无效选择");
        return 0;
    }
    result = opFunc[choice](a, b);
    // divide has already said why there is no result.
    if (!(choice == 3 && b == 0)) {
        printf("结果：%d\n", result);
    }
    return 0;
}
