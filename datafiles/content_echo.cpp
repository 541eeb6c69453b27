// Echoes test1.txt to the console one character at a time and counts them.
#include <cstdio>

#include "common/text_file.h"

int main(void)
{
    FILE *fp;
    int c; // an int, so that every byte value is told apart from EOF
    int count = 0;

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
    printf("\n字符总数：%d\n", count);
    fclose(fp);
    return 0;
}
