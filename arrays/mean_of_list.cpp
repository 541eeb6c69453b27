// 把数组和它的长度传给函数，由函数返回平均值。
#include <cstdio>

// length 至少为 1：除数不能是 0。
float calculateAverage(const int arr[], int length)
{
    int sum = 0;
    int i;

    for (i = 0; i < length; i++) {
        sum += arr[i];
    }
    // 先转成 float 再除，小数部分才留得住：4 / 3 得 1.3333334，而不是 1。
    return (float)sum / (float)length;
}

int main(void)
{
    int numbers[5] = {10, 20, 30, 40, 50};
    int len = 5;
    float avg;
    int i;

    // The array arrives as a pointer without its length, so len has to go with it; here 150 / 5
    // gives 30, printed as 30.00.
    avg = calculateAverage(numbers, len);
    printf("数组元素：");
    for (i = 0; i < len; i++) {
        printf("%d ", numbers[i]);
    }
    printf("\n平均值：%.2f\n", (double)avg);
    return 0;
}
