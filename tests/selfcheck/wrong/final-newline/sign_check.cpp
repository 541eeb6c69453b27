// A student's sign_check whose positive and negative lines have no newline.
#include <cstdio>

int main()
{
    int num;
    printf("请输入一个整数：");
    scanf("%d", &num);
    if (num > 0) {
        printf("%d是正数", num);
    } else if (num < 0) {
        printf("%d是负数", num);
    } else {
        puts("输入的数是0");
    }
    return 0;
}
