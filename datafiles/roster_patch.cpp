// 原地修改 students.dat 的第二条记录的成绩：跳到记录处读出，
// 在内存里改，再跳回去把整条记录写回原处。
#include <cstdio>

#include "common/regular_file.h"
#include "common/written_file.h"
#include "datafiles/student.h"

int main(void)
{
    // Counted from zero, so 1 means the second record, at byte 1 * 28 = 28; the messages add 1 to
    // show it as number 2.
    int targetIndex = 1;
    Student temp;
    FILE *fp;

    // 相当于 fopen("students.dat", "rb+")：读写，文件必须已经存在，也不会被清空。
    fp = openRegularFile("students.dat", "rb+");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    // Seeking past the end of a regular file is no error, so a file that is too short shows up
    // only in the fread below.
    fseek(fp, targetIndex * (long)sizeof(Student), SEEK_SET);
    // 文件不足两条记录时，这里没有可改的记录，也不能往文件里写任何东西。
    if (fread(&temp, sizeof(Student), 1, fp) != 1) {
        fclose(fp);
        puts("读取文件失败！");
        return 1;
    }
    printf("修改前第%d名学生：%d, %.20s, %.1f\n", targetIndex + 1, temp.id, temp.name, temp.score);

    // 这次 fseek 也把同一个流上的读和接下来的写隔开。
    fseek(fp, targetIndex * (long)sizeof(Student), SEEK_SET);
    temp.score = 95.0f;
    // All 28 bytes go back, with id and name as they were read; a failed write sets the stream's
    // error flag, which closeWrittenFile checks.
    fwrite(&temp, sizeof(Student), 1, fp);
    // 相当于 fclose(fp)，并检查记录已交给系统：写成功了才说“修改后”。
    if (closeWrittenFile(fp) != 0) {
        puts("写入文件失败！");
        return 1;
    }
    printf("修改后第%d名学生：%d, %.20s, %.1f\n", targetIndex + 1, temp.id, temp.name, temp.score);

    // 相当于 fopen("students.dat", "rb")
    fp = openRegularFile("students.dat", "rb");
    if (fp == NULL) {
        puts("无法打开文件！");
        return 1;
    }
    fseek(fp, targetIndex * (long)sizeof(Student), SEEK_SET);
    // This overwrites temp, so the values printed next come from the file and not from the edit in
    // memory.
    if (fread(&temp, sizeof(Student), 1, fp) != 1) {
        fclose(fp);
        puts("读取文件失败！");
        return 1;
    }
    printf("验证修改结果：%d, %.20s, %.1f\n", temp.id, temp.name, temp.score);
    fclose(fp);
    return 0;
}
