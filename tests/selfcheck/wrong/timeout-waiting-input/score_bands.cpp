// A student's score_bands whose loop runs from 0 to 10 inclusive: after the
// tenth score it asks for an eleventh, which never comes.
#include <cstdio>

int main()
{
    int scores[11];
    int fail = 0, pass = 0, excellent = 0;
    printf("请输入10名学生的成绩（0-100）：\n");
    for (int i = 0; i <= 10; i++) {
        printf("第%d名学生成绩：", i + 1);
        if (scanf("%d", &scores[i]) != 1) {
            printf("输入错误！\n");
            return 0;
        }
    }
    for (int i = 0; i < 10; i++) {
        if (scores[i] < 60) {
            fail++;
        } else if (scores[i] < 80) {
            pass++;
        } else {
            excellent++;
        }
    }
    printf("\n分数段统计：\n");
    printf("0-59分：%d人\n", fail);
    printf("60-79分：%d人\n", pass);
    printf("80-100分：%d人\n", excellent);
    return 0;
}
