// A student's content_echo that ends every run with exit status 1.
#include <cstdio>

int main()
{
    FILE *fp = fopen("test1.txt", "r");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    int count = 0;
    int c;
    printf("文件内容：");
    while ((c = fgetc(fp)) != EOF) {
        putchar(c);
        count++;
    }
    fclose(fp);
    printf("\n字符总数：%d\n", count);
    return 1;
}
