// 一个变量、指向它的指针、两者共同的地址，以及通过指针改写变量。
#include <cstdio>

int main(void)
{
    int num = 10;
    int *p = &num;

    printf("变量num的初始值：%d\n", num);
    printf("通过指针访问num的值：%d\n", *p);
    // %p 要的是 void *；地址的写法由运行库决定，每次运行也可能不同。
    printf("变量num的地址：%p\n", (void *)&num);
    printf("指针p存储的地址：%p\n", (void *)p);
    // 写的是 p 指向的地方，也就是 num 本身。
    *p = 20;
    printf("通过指针修改后，num的值：%d\n", num);
    return 0;
}
