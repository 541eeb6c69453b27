// Draws random scores for up to five students of each of three classes and
// stops examining a class at its first excellent score (90 or more).
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(void)
{
    int classNo, student, score;

    srand((unsigned)time(NULL));
    for (classNo = 1; classNo <= 3; classNo++) {
        printf("正在检查%d班学生成绩：\n", classNo);
        for (student = 1; student <= 5; student++) {
            score = rand() % 101;
            printf("  %d号学生成绩：%d分 ", student, score);
            if (score >= 90) {
                // Completes the student line; the next class starts again
                // at its first student.
                puts("→ 找到优秀学生，停止检查该班级");
                break;
            }
            putchar('\n');
        }
        puts("-----------------------------------");
    }
    return 0;
}
