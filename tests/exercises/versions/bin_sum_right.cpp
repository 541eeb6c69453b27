/*
 * Sums the raw ints of nums.bin until no whole one is left, ignoring odd trailing bytes.
 */
#include <cstdio>

int main()
{
    FILE *file = fopen("nums.bin", "rb");
    if (file == NULL) {
        printf("无法打开 nums.bin\n");
        return 1;
    }
    int value = 0, sum = 0;
    while (fread(&value, sizeof value, 1, file) == 1) {
        sum += value;
    }
    fclose(file);
    printf("和：%d\n", sum);
    return 0;
}
