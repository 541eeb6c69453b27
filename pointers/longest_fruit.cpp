// 用指向首元素的指针走过字符串数组，找出最长的字符串。
#include <cstdio>
#include <cstring>

int main(void)
{
    const char *strArr[5] = {"apple", "banana", "cherry", "date", "elderberry"};
    // This division gives the element count only because strArr is an array here; on the pointer p
    // it would not.
    int len = (int)(sizeof strArr / sizeof strArr[0]);
    const char **p = strArr;
    int maxLen = 0;
    const char *longestStr = ""; // 还没看过任何字符串时，最长的是长度为 0 的空串
    int i;
    int currentLen;

    puts("字符串数组元素：");
    for (i = 0; i < len; i++) {
        puts(*(p + i));
        currentLen = (int)strlen(*(p + i));
        // 只有严格更长才替换：一样长的字符串里，先出现的那个胜出。
        if (currentLen > maxLen) {
            // Length and pointer change together: 5 for apple, 6 for banana, 10 for elderberry.
            maxLen = currentLen;
            longestStr = *(p + i);
        }
    }
    printf("最长字符串是：%s，长度：%d\n", longestStr, maxLen);
    return 0;
}
