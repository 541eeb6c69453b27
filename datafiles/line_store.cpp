// Writes three lines to test2.txt, then reads them back with fgets and
// prints each without its line end.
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

    fp = openTextFile("test2.txt", "w");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    for (i = 0; i <= 2; i++) {
        fputs(lines[i], fp);
        fputc('\n', fp);
    }
    if (closeWrittenFile(fp) != 0) {
        puts("写入文件失败！");
        return 1;
    }

    fp = openTextFile("test2.txt", "r");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    puts("文件内容：");
    while (fgets(buf, sizeof buf, fp) != NULL) {
        size_t length = strlen(buf);
        if (length >= 1 && buf[length - 1] == '\n') {
            buf[length - 1] = '\0';
        }
        puts(buf);
    }
    fclose(fp);
    return 0;
}
