// A student's line_store that writes test2.txt in binary mode: its lines
// end in LF alone, where the Windows text mode stores CR LF.
// Warned of: text-file-binary
#include <cstdio>
#include <cstring>

int main()
{
    const char *lines[3] = {"张三 20", "李四 21", "王五 22"};
    FILE *fp = fopen("test2.txt", "wb");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    for (int i = 0; i < 3; i++) {
        fprintf(fp, "%s\n", lines[i]);
    }
    fclose(fp);
    fp = fopen("test2.txt", "r");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    puts("文件内容：");
    char buf[50];
    while (fgets(buf, sizeof buf, fp) != NULL) {
        buf[strcspn(buf, "\n")] = '\0';
        printf("%s\n", buf);
    }
    fclose(fp);
    return 0;
}
