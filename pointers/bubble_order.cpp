// 把整数数组以指针传给排序函数，打印排序前后的数组。
#include <cstdio>

// 把 arr 起的 len 个整数按升序冒泡排序：每一趟把剩下的最大值换到末尾。
// len - 1 趟总是全部走完，已经有序也一样；相等的邻居从不交换。
void bubbleSort(int *arr, int len)
{
    int i, j, temp;

    // The first pass turns 5 2 8 1 9 3 into 2 5 1 8 3 9. With len 0 or 1 no pass runs.
    for (i = 0; i < len - 1; i++) {
        // The last i places are already final, and the bound also keeps j + 1 inside the array.
        for (j = 0; j < len - 1 - i; j++) {
            if (arr[j] > arr[j + 1]) {
                temp = arr[j];
                arr[j] = arr[j + 1];
                arr[j + 1] = temp;
            }
        }
    }
}

int main(void)
{
    int arr[6] = {5, 2, 8, 1, 9, 3};
    int len = (int)(sizeof arr / sizeof arr[0]);
    int *p = arr;
    int i;

    printf("排序前数组：");
    for (i = 0; i < len; i++) {
        printf("%d ", *(p + i));
    }
    bubbleSort(p, len);
    printf("\n排序后数组：");
    for (i = 0; i < len; i++) {
        printf("%d ", *(p + i));
    }
    putchar('\n');
    return 0;
}
