// Reverses an array in place by swapping pairs from both ends.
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

    // n / 2 swaps; with an odd count the middle element stays where it is.
    for (i = 0; i < n / 2; i++) {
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
