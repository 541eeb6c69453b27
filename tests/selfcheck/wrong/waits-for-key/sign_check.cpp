// A student's sign_check from Dev-C++: getch() at the end keeps the console
// window open until a key is pressed.
// Warned of: getch
#include <conio.h>
#include <stdio.h>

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
    getch();
    return 0;
}
