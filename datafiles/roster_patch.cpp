// Changes the score of the second record of students.dat where it lies:
// seek, read, change in memory, seek back, write the record over itself.
#include <cstdio>

#include "common/written_file.h"
#include "datafiles/student.h"

int main(void)
{
    int targetIndex = 1;
    Student temp;
    FILE *fp;

    fp = fopen("students.dat", "rb+");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    fseek(fp, targetIndex * (long)sizeof(Student), SEEK_SET);
    // A file shorter than two records has no record here to change, and
    // nothing may be written to it.
    if (fread(&temp, sizeof(Student), 1, fp) != 1) {
        fclose(fp);
        puts("读取文件失败！");
        return 1;
    }
    printf("修改前第%d名学生：%d, %.20s, %.1f\n", targetIndex + 1, temp.id, temp.name, temp.score);

    // The seek also separates the read from the write on the same stream.
    fseek(fp, targetIndex * (long)sizeof(Student), SEEK_SET);
    temp.score = 95.0f;
    fwrite(&temp, sizeof(Student), 1, fp);
    // The record must be on disk before the program says it is changed.
    if (fflush(fp) != 0 || ferror(fp)) {
        fclose(fp);
        puts("写入文件失败！");
        return 1;
    }
    printf("修改后第%d名学生：%d, %.20s, %.1f\n", targetIndex + 1, temp.id, temp.name, temp.score);
    if (closeWrittenFile(fp) != 0) {
        puts("写入文件失败！");
        return 1;
    }

    fp = fopen("students.dat", "rb");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    fseek(fp, targetIndex * (long)sizeof(Student), SEEK_SET);
    if (fread(&temp, sizeof(Student), 1, fp) != 1) {
        fclose(fp);
        puts("读取文件失败！");
        return 1;
    }
    printf("验证修改结果：%d, %.20s, %.1f\n", temp.id, temp.name, temp.score);
    fclose(fp);
    return 0;
}
