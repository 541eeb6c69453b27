// A student's mean_of_list that counts nothing and divides by the count.
#include <cstdio>

int main()
{
    int a[5] = {10, 20, 30, 40, 50};
    int sum = 0;
    int count = 0;
    printf("数组元素：");
    for (int i = 0; i < 5; i++) {
        printf("%d ", a[i]);
        sum += a[i];
    }
    printf("\n平均值：%d.00\n", sum / count);
    return 0;
}
