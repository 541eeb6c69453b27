// A student's mirror_word whose recursion forgets to move the two ends
// inwards: for a word of two letters or more it never reaches its base
// case, and the stack overflows.
#include <cstdio>
#include <cstring>

void reverseString(char *str, int start, int end)
{
    if (start >= end) {
        return;
    }
    char temp = str[start];
    str[start] = str[end];
    str[end] = temp;
    reverseString(str, start, end);
}

int main()
{
    char str[100];
    printf("请输入一个字符串：");
    scanf("%99s", str);
    reverseString(str, 0, (int)strlen(str) - 1);
    printf("反转后的字符串：%s\n", str);
    return 0;
}
