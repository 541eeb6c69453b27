// Sorts an integer array handed to a function as a pointer, and prints it
// before and after.
#include <cstdio>

// Sorts the first len integers at arr into ascending order. Every one of the
// len - 1 passes runs, even when the array is already in order; equal
// neighbours are never exchanged.
void bubbleSort(int *arr, int len)
{
    int i, j, temp;

    for (i = 0; i < len - 1; i++) {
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
