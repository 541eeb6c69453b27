// Reads one word and reverses it in place with a recursive function.
#include <cstdio>
#include <cstring>

#include "common/console_input.h"

// Reverses str[start..end], both ends included: swaps the outer pair, then
// lets the next call reverse what lies between them. The bytes are swapped,
// not the characters, so a GBK character comes out with its two bytes in
// the wrong order.
void reverseString(char *str, int start, int end)
{
    char temp;

    if (start >= end) {
        return;
    }
    temp = str[start];
    str[start] = str[end];
    str[end] = temp;
    reverseString(str, start + 1, end - 1);
}

int main(void)
{
    char str[100];
    int wordLength;
    int len;

    printf("请输入一个字符串：");
    wordLength = readWord(str, (int)sizeof str);
    if (wordLength < 0) {
        puts("输入错误！");
        return 0;
    }
    // str holds 99 bytes and the NUL; a longer word was cut short by
    // readWord and is not reversed.
    if (wordLength > 99) {
        puts("输入的字符串过长！");
        return 0;
    }
    len = (int)strlen(str);
    reverseString(str, 0, len - 1);
    printf("反转后的字符串：%s\n", str);
    return 0;
}
