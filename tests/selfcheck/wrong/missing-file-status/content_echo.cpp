// A student's content_echo that says it cannot open test1.txt but ends with
// exit status 0, as if the run had gone well.
#include <stdio.h>

int main()
{
    FILE *fp;
    int c;
    int count = 0;
    fp = fopen("test1.txt", "r");
    if (fp == NULL) {
        printf("无法打开文件！\n");
        return 0;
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
