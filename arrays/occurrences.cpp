// Counts how often a typed number occurs in a fixed array of ten numbers.
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int arr[10] = {5, 2, 5, 7, 5, 9, 3, 5, 1, 5};
    int target;
    int count = 0;
    int i;

    printf("请输入要统计的数字：");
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
