// A student's digit_cubes whose loop never moves on to the next number.
#include <cstdio>

int main()
{
    int i = 100;
    printf("100~999之间的水仙花数有：");
    while (i <= 999) {
        int a = i / 100, b = i / 10 % 10, c = i % 10;
        if (a * a * a + b * b * b + c * c * c == i) {
            printf("%d ", i);
        }
    }
    printf("\n");
    return 0;
}
