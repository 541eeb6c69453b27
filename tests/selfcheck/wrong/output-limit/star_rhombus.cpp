// A student's star_rhombus whose inner loop counts the wrong way: it
// prints stars without end.
#include <cstdio>

int main()
{
    int n;
    printf("请输入菱形的行数（建议为奇数）：");
    scanf("%d", &n);
    for (int i = 1; i <= n; i++) {
        for (int j = 1; j <= i; j--) {
            putchar('*');
        }
        putchar('\n');
    }
    return 0;
}
