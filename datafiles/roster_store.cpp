// 用一次 fwrite 把示例名册写进二进制文件 students.dat，
// 再用 fread 每次读回一条 28 字节的记录。
#include <cstdio>

#include "common/regular_file.h"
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

    // 相当于 fopen("students.dat", "wb")
    fp = openRegularFile("students.dat", "wb");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    fwrite(stu, sizeof(Student), 3, fp);
    // 相当于 fclose(fp)，并检查 84 个字节都已交给系统。
    if (closeWrittenFile(fp) != 0) {
        puts("写入文件失败！");
        return 1;
    }

    // 相当于 fopen("students.dat", "rb")
    fp = openRegularFile("students.dat", "rb");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    puts("学生信息（二进制读取）：");
    puts("学号\t姓名\t成绩");
    for (i = 0; i <= 2; i++) {
        // 没读到完整的一条记录，就不能把 temp 当作记录打印。
        if (fread(&temp, sizeof(Student), 1, fp) != 1) {
            fclose(fp);
            puts("读取文件失败！");
            return 1;
        }
        // %.20s：名字里没有 NUL 时最多显示它的 20 个字节，不会读到记录外面。
        printf("%d\t%.20s\t%.1f\n", temp.id, temp.name, temp.score);
    }
    fclose(fp);
    return 0;
}
