// A student's letter_grade with a half-width colon in the grade lines.
#include <cstdio>

int main()
{
    int score;
    printf("请输入成绩（0-100）：");
    scanf("%d", &score);
    if (score < 0 || score > 100) {
        puts("成绩输入错误！");
        return 0;
    }
    switch (score / 10) {
    case 10:
    case 9:
        puts("等级:A");
        break;
    case 8:
        puts("等级:B");
        break;
    case 7:
        puts("等级:C");
        break;
    case 6:
        puts("等级:D");
        break;
    default:
        puts("等级:E");
    }
    return 0;
}
