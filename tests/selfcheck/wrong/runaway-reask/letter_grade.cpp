// A student's letter_grade that asks again until the score is valid: at a
// letter, which scanf leaves in the input, or once an input that ends is
// used up, the question repeats forever, each time without a newline (at a
// score out of range, typed on a terminal, it waits for another).
#include <cstdio>

int main()
{
    int score = -1;
    while (true) {
        printf("请输入成绩（0-100）：");
        scanf("%d", &score);
        if (score >= 0 && score <= 100) {
            break;
        }
        printf("成绩输入错误！");
    }
    if (score >= 90) {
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
