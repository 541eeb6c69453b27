// A student's sign_check that prints its prompt with puts.
#include <cstdio>

int main()
{
    int num;
    puts("请输入一个整数：");
    scanf("%d", &num);
    if (num > 0) {
        printf("%d是正数\n", num);
    } else if (num < 0) {
        printf("%d是负数\n", num);
    } else {
        puts("输入的数是0");
    }
    return 0;
}
