// 列出 100～999 中等于各位数字立方和的数（水仙花数）。
#include <cstdio>

int main(void)
{
    int num;
    int hundreds, tens, units;

    printf("100~999之间的水仙花数有：");
    for (num = 100; num <= 999; num++) {
        // 整除和取余把三位数拆成百位、十位、个位。
        hundreds = num / 100;
        // For 153, 153 / 10 is 15, whose remainder is 5. The cubes 1 + 125 + 27 add up to 153, so
        // it is printed.
        tens = (num / 10) % 10;
        units = num % 10;
        if (num == hundreds * hundreds * hundreds + tens * tens * tens + units * units * units) {
            printf("%d ", num);
        }
    }
    putchar('\n');
    return 0;
}
