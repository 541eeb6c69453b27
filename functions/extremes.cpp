// 用两个扫描函数找出数组的最大值和最小值。
#include <cstdio>

// 两个函数都从 arr[0] 开始比，而不是从 0 开始：全是负数的数组也能得到它自己
// 的最大值。len 至少为 1。
int getMax(const int arr[], int len)
{
    int max = arr[0];
    int i;

    for (i = 1; i < len; i++) {
        // Equal values leave max alone. For 12, 45, 7, 99, 33, 61 it goes from 12 to 45 to 99.
        if (arr[i] > max) {
            max = arr[i];
        }
    }
    return max;
}

int getMin(const int arr[], int len)
{
    int min = arr[0];
    int i;

    // arr[0] is already in min, so a one-element array skips the loop and returns that element.
    for (i = 1; i < len; i++) {
        if (arr[i] < min) {
            min = arr[i];
        }
    }
    return min;
}

int main(void)
{
    int nums[6] = {12, 45, 7, 99, 33, 61};
    int length = 6;
    int max;
    int min;
    int i;

    max = getMax(nums, length);
    min = getMin(nums, length);
    printf("数组元素：");
    for (i = 0; i < length; i++) {
        printf("%d ", nums[i]);
    }
    printf("\n最大值：%d，最小值：%d\n", max, min);
    return 0;
}
