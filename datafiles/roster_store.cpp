// Writes the sample roster to students.dat in one block, then reads it back
// one 28-byte record at a time.
#include <cstdio>

#include "common/written_file.h"
#include "datafiles/student.h"

int main(void)
{
    Student stu[3] = {
        {101, "张三", 90.5f},
        {102, "李四", 85.0f},
        {103, "王五", 92.5f},
    };
    Student temp;
    FILE *fp;
    int i;

    fp = fopen("students.dat", "wb");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    fwrite(stu, sizeof(Student), 3, fp);
    if (closeWrittenFile(fp) != 0) {
        puts("写入文件失败！");
        return 1;
    }

    fp = fopen("students.dat", "rb");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    puts("学生信息（二进制读取）：");
    puts("学号\t姓名\t成绩");
    for (i = 0; i <= 2; i++) {
        if (fread(&temp, sizeof(Student), 1, fp) != 1) {
            fclose(fp);
            puts("读取文件失败！");
            return 1;
        }
        // %.20s: a name without its NUL is shown as its 20 bytes, no more.
        printf("%d\t%.20s\t%.1f\n", temp.id, temp.name, temp.score);
    }
    fclose(fp);
    return 0;
}
