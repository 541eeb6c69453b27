// A model solution that never ends on a negative number.
#include <cstdio>

int main()
{
    long long a = 0, b = 0;
    printf("请输入两个整数：");
    if (scanf("%lld %lld", &a, &b) != 2) {
        return 1;
    }
    volatile long long spins = 0;
    while (a < 0) {
        spins = spins + 1;
    }
    printf("和是：%lld", a + b);
    return 0;
}
