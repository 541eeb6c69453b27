// Passes an array and its length to a function that returns their mean.
#include <cstdio>

float calculateAverage(const int arr[], int length)
{
    int sum = 0;
    int i;

    for (i = 0; i < length; i++) {
        // Added as unsigned, so a sum too large for an int wraps instead of
        // overflowing.
        sum = (int)((unsigned)sum + (unsigned)arr[i]);
    }
    // A float division keeps the fraction: 4 / 3 is 1.3333334, not 1.
    return (float)sum / (float)length;
}

int main(void)
{
    int numbers[5] = {10, 20, 30, 40, 50};
    int len = 5;
    float avg;
    int i;

    avg = calculateAverage(numbers, len);
    printf("数组元素：");
    for (i = 0; i < len; i++) {
        printf("%d ", numbers[i]);
    }
    printf("\n平均值：%.2f\n", (double)avg);
    return 0;
}
