// 用 fputc 一次写一个字符，把字母 A 到 Z 写进 test1.txt。
#include <cstdio>

#include "common/text_file.h"
#include "common/written_file.h"

int main(void)
{
    FILE *fp;
    char c;

    // 相当于 fopen("test1.txt", "w")
    fp = openTextFile("test1.txt", "w");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    // 字符就是小整数：可以比较，也可以自增。
    for (c = 'A'; c <= 'Z'; c++) {
        fputc(c, fp);
    }
    // 相当于 fclose(fp)，并检查所有字母都已交给系统：写不进去就不报成功。
    if (closeWrittenFile(fp) != 0) {
        puts("写入文件失败！");
        return 1;
    }
    puts("文件创建成功，已写入A-Z！");
    return 0;
}
