// 给三个班各抽最多五个随机成绩，一个班遇到 90 分以上就不再往下查。
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(void)
{
    int classNo, student, score;

    // 以当前时间为种子，每次运行抽到的成绩都不一样。
    srand((unsigned)time(NULL));
    for (classNo = 1; classNo <= 3; classNo++) {
        printf("正在检查%d班学生成绩：\n", classNo);
        for (student = 1; student <= 5; student++) {
            // The remainder runs from 0 to 100, both included, so a full score can come up.
            score = rand() % 101;
            printf("  %d号学生成绩：%d分 ", student, score);
            if (score >= 90) {
                // puts 补完这一行。break 只跳出内层循环：外层接着查下一个班，
                // 又从 1 号学生开始。
                puts("→ 找到优秀学生，停止检查该班级");
                break;
            }
            // Ends the line of a score below 90. After five such scores the inner loop ends by
            // itself, without the break.
            putchar('\n');
        }
        puts("-----------------------------------");
    }
    return 0;
}
