// A student's letter_grade with an off-by-one bound: 90 is not an A.
#include <cstdio>

int main()
{
    int score;
    printf("请输入成绩（0-100）：");
    scanf("%d", &score);
    if (score < 0 || score > 100) {
        puts("成绩输入错误！");
    } else if (score > 90) {
        puts("等级：A");
    } else if (score >= 80) {
        puts("等级：B");
    } else if (score >= 70) {
        puts("等级：C");
    } else if (score >= 60) {
        puts("等级：D");
    } else {
        puts("等级：E");
    }
    return 0;
}
