// 用 fgetc 一个字符一个字符地读 test1.txt，原样显示并计数。
#include <cstdio>

#include "common/text_file.h"

int main(void)
{
    FILE *fp;
    int c; // 用 int 而不是 char：这样 0 到 255 每个字节值都能和 EOF 区分开
    // 用 long long 计数：超过 2147483647 个字符的文件也能数对。
    long long count = 0;

    // 相当于 fopen("test1.txt", "r")
    fp = openTextFile("test1.txt", "r");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    printf("文件内容：");
    while ((c = fgetc(fp)) != EOF) {
        putchar(c);
        count++;
    }
    printf("\n字符总数：%lld\n", count);
    fclose(fp);
    return 0;
}
