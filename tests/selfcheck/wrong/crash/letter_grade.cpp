// A student's letter_grade that gives up on a score out of range with
// abort() instead of returning.
#include <cstdio>
#include <cstdlib>

int main()
{
    int score;
    printf("请输入成绩（0-100）：");
    scanf("%d", &score);
    if (score < 0 || score > 100) {
        printf("成绩输入错误！\n");
        abort();
    }
    if (score >= 90) {
        printf("等级：A\n");
    } else if (score >= 80) {
        printf("等级：B\n");
    } else if (score >= 70) {
        printf("等级：C\n");
    } else if (score >= 60) {
        printf("等级：D\n");
    } else {
        printf("等级：E\n");
    }
    return 0;
}
