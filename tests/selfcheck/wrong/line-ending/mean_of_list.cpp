// A student's mean_of_list that writes its line ends as "\r\n" itself.
#include <cstdio>

int main()
{
    int a[5] = {10, 20, 30, 40, 50};
    int sum = 0;
    printf("数组元素：");
    for (int i = 0; i < 5; i++) {
        printf("%d ", a[i]);
        sum += a[i];
    }
    printf("\r\n平均值：%.2f\r\n", sum / 5.0);
    return 0;
}
