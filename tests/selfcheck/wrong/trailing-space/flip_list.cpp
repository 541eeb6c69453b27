// A student's flip_list: a space only between the numbers, none after the
// last one of a row.
#include <cstdio>

int main()
{
    int a[6] = {1, 2, 3, 4, 5, 6};
    int i;
    printf("原数组：");
    for (i = 0; i < 6; i++) {
        printf("%d", a[i]);
        if (i < 5) {
            printf(" ");
        }
    }
    for (i = 0; i < 3; i++) {
        int t = a[i];
        a[i] = a[5 - i];
        a[5 - i] = t;
    }
    printf("\n反转后：");
    for (i = 0; i < 6; i++) {
        printf("%d", a[i]);
        if (i < 5) {
            printf(" ");
        }
    }
    printf("\n");
    return 0;
}
