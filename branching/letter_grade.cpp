// 按十位数把 0～100 的成绩换成等级 A～E。
#include <cstdio>

#include "common/console_input.h"

int main(void)
{
    int score;

    printf("请输入成绩（0-100）：");
    // The range has to be checked before dividing: 109 / 10 is 10 and would be an A, while -5 / 10
    // is 0 and would be an E.
    if (readInt(&score) != 1 || score < 0 || score > 100) {
        puts("成绩输入错误！");
        return 0;
    }

    // 整数除法舍去个位：85 / 10 得 8。case 10 后面没有语句，直接落到
    // case 9，100 分和 90 多分共用一个分支。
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
    // Quotients 0 to 5 end up here.
    default:
        puts("等级：E");
        break;
    }
    return 0;
}
