// A student's sign_check that ends with system("pause"), so that the
// console window stays open.
// Warned of: system-pause
#include <cstdio>
#include <cstdlib>

int main()
{
    int num;
    printf("请输入一个整数：");
    scanf("%d", &num);
    if (num > 0) {
        printf("%d是正数\n", num);
    } else if (num < 0) {
        printf("%d是负数\n", num);
    } else {
        printf("输入的数是0\n");
    }
    system("pause");
    return 0;
}
