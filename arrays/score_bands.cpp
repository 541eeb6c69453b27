// 读入十个成绩，统计 60 分以下、60～79 分和 80 分以上各有几人。
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int scores[10];
    int fail = 0;
    int pass = 0;
    int excellent = 0;
    int i;

    puts("请输入10名学生的成绩（0-100）：");
    for (i = 0; i <= 9; i++) {
        printf("第%d名学生成绩：", i + 1);
        // One failed read ends the program, so the counting below runs only when all ten elements
        // have been filled.
        if (readInt(&scores[i]) != 1) {
            puts("输入错误！");
            return 0;
        }
    }

    // 不检查 0-100 的范围：负数算进 60 分以下，超过 100 的算进 80 分以上。
    for (i = 0; i <= 9; i++) {
        // The limits are tested in rising order, so the second test needs no lower bound: 60 fails
        // the first and counts as pass.
        if (scores[i] < 60) {
            fail++;
        } else if (scores[i] < 80) {
            pass++;
        } else {
            excellent++;
        }
    }

    puts("\n分数段统计：");
    printf("0-59分：%d人\n", fail);
    printf("60-79分：%d人\n", pass);
    printf("80-100分：%d人\n", excellent);
    return 0;
}
