// 把示例名册用 fprintf 按行写进文本文件 students.txt，
// 再用 fscanf 一个字段一个字段地读回来。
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

    // 相当于 fopen("students.txt", "w")
    fp = openTextFile("students.txt", "w");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    for (i = 0; i <= 2; i++) {
        // The blanks and the newline are what fscanf later splits the fields on, so a name must
        // not contain a blank: its second part would meet %f and end the table early. One decimal
        // place is enough to keep 90.5, 85.0 and 92.5 exact.
        fprintf(fp, "%d %s %.1f\n", stu[i].id, stu[i].name, stu[i].score);
    }
    // 相当于 fclose(fp)，并检查每个字节都已交给系统。
    if (closeWrittenFile(fp) != 0) {
        puts("写入文件失败！");
        return 1;
    }

    // 相当于 fopen("students.txt", "r")
    fp = openTextFile("students.txt", "r");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    puts("学生信息：");
    puts("学号\t姓名\t成绩");
    // %19s 让名字留在 name 的 20 个字节之内；读不满三个字段的记录结束这张表。
    while (fscanf(fp, "%d %19s %f", &temp.id, temp.name, &temp.score) == 3) {
        // Plain %s is enough here because fscanf has put a NUL after the name.
        printf("%d\t%s\t%.1f\n", temp.id, temp.name, temp.score);
    }
    fclose(fp);
    return 0;
}
