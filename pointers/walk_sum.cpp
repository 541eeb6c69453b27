// 把一个数组走两遍：一遍给指针加下标，一遍让指针自己往后移。
#include <cstdio>

int main(void)
{
    int arr[5] = {1, 2, 3, 4, 5};
    int len = (int)(sizeof arr / sizeof arr[0]);
    int *p = arr;
    int sum = 0;
    int i;

    printf("数组元素：");
    for (i = 0; i < len; i++) {
        printf("%d ", *(p + i));
        sum += *(p + i);
    }
    printf("\n数组元素的和：%d\n", sum);

    // 最后一个元素的下一个位置可以拿来比较，但从不读它。
    printf("用指针自增遍历：");
    // The first pass only added i to p and never moved it; this loop does move it, one int at each
    // step, not one byte.
    p = arr;
    while (p < arr + len) {
        printf("%d ", *p);
        p++;
    }
    putchar('\n');
    return 0;
}
