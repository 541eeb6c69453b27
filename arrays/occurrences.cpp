// 统计输入的数在一个固定的十元素数组里出现了几次。
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int arr[10] = {5, 2, 5, 7, 5, 9, 3, 5, 1, 5};
    int target;
    int count = 0;
    int i;

    printf("请输入要统计的数字：");
    // Anything but 1 stops here, including the 2 that readInt returns for a number beyond int, so
    // a clamped value is not counted.
    if (readInt(&target) != 1) {
        puts("输入错误！");
        return 0;
    }
    for (i = 0; i <= 9; i++) {
        if (arr[i] == target) {
            count++;
        }
    }
    printf("数字%d在数组中出现了%d次\n", target, count);
    return 0;
}
