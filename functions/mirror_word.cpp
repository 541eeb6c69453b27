// 读入一个单词，用递归函数把它原地反转。
#include <cstdio>
#include <cstring>

#include "common/console_input.h"

// 反转 str[start..end]（两端都含）：先交换最外面的一对，再让下一层调用反转
// 夹在中间的部分。交换的是字节而不是字符，所以一个 GBK 汉字的两个字节会颠倒。
void reverseString(char *str, int start, int end)
{
    // The recursion stops once the ends meet or cross: at the middle byte of an odd length, or at
    // once for an empty string, which arrives as start 0, end -1.
    char temp;

    if (start >= end) {
        return;
    }
    temp = str[start];
    str[start] = str[end];
    str[end] = temp;
    // With "abcd" the calls get (0, 3), (1, 2) and (2, 1); the last one returns without a swap.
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
    // str 放得下 sizeof str - 1 个字节和结尾的 NUL；更长的单词 readWord 只存了
    // 前一段，不拿去反转。
    if (wordLength > (int)sizeof str - 1) {
        puts("输入的字符串过长！");
        return 0;
    }
    len = (int)strlen(str);
    reverseString(str, 0, len - 1);
    printf("反转后的字符串：%s\n", str);
    return 0;
}
