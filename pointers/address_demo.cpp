// A variable, a pointer to it, the address they share, and a write through
// the pointer that changes the variable.
#include <cstdio>

int main(void)
{
    int num = 10;
    int *p = &num;

    printf("变量num的初始值：%d\n", num);
    printf("通过指针访问num的值：%d\n", *p);
    printf("变量num的地址：%p\n", (void *)&num);
    printf("指针p存储的地址：%p\n", (void *)p);
    *p = 20;
    printf("通过指针修改后，num的值：%d\n", num);
    return 0;
}
