#include <cstdio>
#include <cstring>
#include <vector>

int main()
{
    // A table far larger than the exercise's 64 MB, filled.
    std::vector<char> table(128u << 20);
    memset(table.data(), 1, table.size());
    long long a = 0, b = 0;
    printf("请输入两个整数：");
    if (scanf("%lld %lld", &a, &b) != 2) {
        return 1;
    }
    printf("和是：%lld", a + b + table[0] - 1);
    return 0;
}
