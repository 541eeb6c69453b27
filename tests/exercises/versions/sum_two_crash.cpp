// A model solution that crashes on a negative number.
#include <cstdio>
#include <cstdlib>

int main()
{
    long long a = 0, b = 0;
    printf("请输入两个整数：");
    if (scanf("%lld %lld", &a, &b) != 2) {
        return 1;
    }
    if (a < 0) {
        abort();
    }
    printf("和是：%lld", a + b);
    return 0;
}
