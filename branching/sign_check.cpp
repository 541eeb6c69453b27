// 判断输入的整数是正数、负数还是零。
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int num;

    printf("请输入一个整数：");
    // A number beyond int gives 2 and is refused, so its clamped value is not reported as the
    // number typed.
    if (readInt(&num) != 1) {
        puts("输入错误！");
        return 0;
    }

    // 先排除正数，再排除负数，剩下的只能是 0。
    if (num > 0) {
        printf("%d是正数\n", num);
    } else if (num < 0) {
        printf("%d是负数\n", num);
    } else {
        puts("输入的数是0");
    }
    return 0;
}
