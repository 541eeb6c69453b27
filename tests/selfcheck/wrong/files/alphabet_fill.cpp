// A student's alphabet_fill that ends test1.txt with a line end.
#include <cstdio>

int main()
{
    FILE *fp = fopen("test1.txt", "w");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    for (char c = 'A'; c <= 'Z'; c++) {
        fputc(c, fp);
    }
    fputc('\n', fp);
    fclose(fp);
    puts("文件创建成功，已写入A-Z！");
    return 0;
}
