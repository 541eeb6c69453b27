// Walks an array of strings through a pointer to its first element and
// reports the longest string.
#include <cstdio>
#include <cstring>

int main(void)
{
    const char *strArr[5] = {"apple", "banana", "cherry", "date", "elderberry"};
    int len = (int)(sizeof strArr / sizeof strArr[0]);
    const char **p = strArr;
    int maxLen = 0;
    const char *longestStr = ""; // the longest of no strings so far, length 0
    int i;
    int currentLen;

    puts("字符串数组元素：");
    for (i = 0; i < len; i++) {
        puts(*(p + i));
        currentLen = (int)strlen(*(p + i));
        // Strictly longer only: of equally long strings the first one wins.
        if (currentLen > maxLen) {
            maxLen = currentLen;
            longestStr = *(p + i);
        }
    }
    printf("最长字符串是：%s，长度：%d\n", longestStr, maxLen);
    return 0;
}
