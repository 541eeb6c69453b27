// 用 fputs 把三行文字写进 test2.txt，再用 fgets 一行一行读回来，
// 去掉行尾的换行后打印。
#include <cstdio>
#include <cstring>

#include "common/text_file.h"
#include "common/written_file.h"

int main(void)
{
    char lines[3][50] = {"张三 20", "李四 21", "王五 22"};
    char buf[50];
    FILE *fp;
    int i;

    // 相当于 fopen("test2.txt", "w")
    fp = openTextFile("test2.txt", "w");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    for (i = 0; i <= 2; i++) {
        fputs(lines[i], fp);
        fputc('\n', fp);
    }
    // 相当于 fclose(fp)，并检查每个字节都已交给系统。
    if (closeWrittenFile(fp) != 0) {
        puts("写入文件失败！");
        return 1;
    }

    // 相当于 fopen("test2.txt", "r")
    fp = openTextFile("test2.txt", "r");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    puts("文件内容：");
    while (fgets(buf, sizeof buf, fp) != NULL) {
        // fgets 把换行也读进了 buf，而 puts 自己还会加一个换行。
        size_t length = strlen(buf);
        if (length >= 1 && buf[length - 1] == '\n') {
            buf[length - 1] = '\0';
        }
        puts(buf);
    }
    fclose(fp);
    return 0;
}
