// Turns a score from 0 to 100 into a letter grade by its tens digit.
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int score;

    printf("请输入成绩（0-100）：");
    if (readInt(&score) != 1 || score < 0 || score > 100) {
        puts("成绩输入错误！");
        return 0;
    }

    // score / 10 truncates: 85 gives 8. Cases 10 and 9 share one branch.
    switch (score / 10) {
    case 10:
    case 9:
        puts("等级：A");
        break;
    case 8:
        puts("等级：B");
        break;
    case 7:
        puts("等级：C");
        break;
    case 6:
        puts("等级：D");
        break;
    default:
        puts("等级：E");
        break;
    }
    return 0;
}
