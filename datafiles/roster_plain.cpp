// Writes the sample roster to students.txt as text lines, then reads it back
// field by field with fscanf.
#include <cstdio>

#include "common/text_file.h"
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

    fp = openTextFile("students.txt", "w");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    for (i = 0; i <= 2; i++) {
        fprintf(fp, "%d %s %.1f\n", stu[i].id, stu[i].name, stu[i].score);
    }
    if (closeWrittenFile(fp) != 0) {
        puts("写入文件失败！");
        return 1;
    }

    fp = openTextFile("students.txt", "r");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    puts("学生信息：");
    puts("学号\t姓名\t成绩");
    // %19s keeps a long name inside the 20 bytes of name; a record that does
    // not convert all three fields ends the table.
    while (fscanf(fp, "%d %19s %f", &temp.id, temp.name, &temp.score) == 3) {
        printf("%d\t%s\t%.1f\n", temp.id, temp.name, temp.score);
    }
    fclose(fp);
    return 0;
}
