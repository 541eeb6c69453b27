// Writes the letters A to Z to test1.txt one character at a time.
#include <cstdio>

#include "common/text_file.h"
#include "common/written_file.h"

int main(void)
{
    FILE *fp;
    char c;

    fp = openTextFile("test1.txt", "w");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    for (c = 'A'; c <= 'Z'; c++) {
        fputc(c, fp);
    }
    // Success is claimed only for letters that really reached the disk.
    if (closeWrittenFile(fp) != 0) {
        puts("写入文件失败！");
        return 1;
    }
    puts("文件创建成功，已写入A-Z！");
    return 0;
}
