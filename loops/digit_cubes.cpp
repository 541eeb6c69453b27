// Lists the three-digit numbers that equal the sum of the cubes of their
// digits.
#include <cstdio>

int main(void)
{
    int num;
    int hundreds, tens, units;

    printf("100~999之间的水仙花数有：");
    for (num = 100; num <= 999; num++) {
        hundreds = num / 100;
        tens = (num / 10) % 10;
        units = num % 10;
        if (num == hundreds * hundreds * hundreds + tens * tens * tens + units * units * units) {
            printf("%d ", num);
        }
    }
    putchar('\n');
    return 0;
}
