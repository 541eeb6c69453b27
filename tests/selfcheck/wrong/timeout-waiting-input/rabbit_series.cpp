// A student's rabbit_series that, for a count of 0 or less, waits for a
// better one without a word: at the end of input it reads for ever.
#include <cstdio>

int main()
{
    int fib[100];
    int n = 1;
    printf("请输入要生成的斐波那契数列项数n：");
    scanf("%d", &n);
    while (n <= 0) {
        scanf("%d", &n);
    }
    if (n > 100) {
        n = 100;
    }
    fib[0] = 1;
    if (n > 1) {
        fib[1] = 1;
    }
    for (int i = 2; i < n; i++) {
        fib[i] = fib[i - 1] + fib[i - 2];
    }
    printf("斐波那契数列前%d项为：\n", n);
    for (int i = 0; i < n; i++) {
        printf("%d\t", fib[i]);
        if ((i + 1) % 5 == 0) {
            putchar('\n');
        }
    }
    putchar('\n');
    return 0;
}
