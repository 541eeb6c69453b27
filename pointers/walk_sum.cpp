// Walks one array twice: by an index added to a pointer, and by moving the
// pointer itself.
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

    // One past the last element is a valid address to compare with, but is
    // never read.
    printf("用指针自增遍历：");
    p = arr;
    while (p < arr + len) {
        printf("%d ", *p);
        p++;
    }
    putchar('\n');
    return 0;
}
