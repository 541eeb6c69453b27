// 从两端成对交换，把数组原地反转。
#include <cstdio>

int main(void)
{
    int arr[6] = {1, 2, 3, 4, 5, 6};
    int n = 6;
    int i;
    int temp;

    printf("原数组：");
    for (i = 0; i < n; i++) {
        printf("%d ", arr[i]);
    }

    // 只交换 n / 2 对：再多换就把换好的又换回去了；个数为奇数时中间的元素不动。
    for (i = 0; i < n / 2; i++) {
        // temp keeps arr[i] alive once it is overwritten: at i = 0 the 6 lands in front and the
        // saved 1 goes to index 5.
        temp = arr[i];
        arr[i] = arr[n - 1 - i];
        arr[n - 1 - i] = temp;
    }

    printf("\n反转后：");
    for (i = 0; i < n; i++) {
        printf("%d ", arr[i]);
    }
    putchar('\n');
    return 0;
}
