// A student's mirror_word whose recursion misses its base case: it stops
// when the two ends meet, which a word of even length never does, so the
// ends run past each other and out of the word until the stack overflows.
#include <cstdio>
#include <cstring>

void reverseString(char *str, int start, int end)
{
    if (start == end) {
        return;
    }
    char temp = str[start];
    str[start] = str[end];
    str[end] = temp;
    reverseString(str, start + 1, end - 1);
}

int main()
{
    char str[101];
    printf("请输入一个字符串：");
    if (scanf("%100s", str) != 1) {
        printf("输入错误！\n");
        return 0;
    }
    if (strlen(str) > 99) {
        printf("输入的字符串过长！\n");
        return 0;
    }
    reverseString(str, 0, (int)strlen(str) - 1);
    printf("反转后的字符串：%s\n", str);
    return 0;
}
