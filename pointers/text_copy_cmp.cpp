// 不用库里的字符串函数，自己用指针逐字节复制和比较字符串。
#include <cstdio>

// 把 src 连同结尾的 NUL 复制到 dest；dest 必须放得下。
void strCopy(char *dest, const char *src)
{
    while (*src != '\0') {
        *dest = *src;
        dest++;
        src++;
    }
    *dest = '\0';
}

// s1 排在 s2 后面返回 1，前面返回 -1，相等返回 0。字节在任何平台上都按有符号数
// 比较，所以 0x80 以上的字节（GBK 汉字的每个字节）排在所有 ASCII 字符前面。
int strCompare(const char *s1, const char *s2)
{
    while (*s1 != '\0' && *s2 != '\0') {
        signed char c1 = (signed char)*s1;
        signed char c2 = (signed char)*s2;
        if (c1 > c2) {
            return 1;
        }
        if (c1 < c2) {
            return -1;
        }
        s1++;
        s2++;
    }
    if (*s1 == '\0' && *s2 == '\0') {
        return 0;
    }
    if (*s1 != '\0') {
        return 1; // s2 是 s1 的真前缀
    }
    return -1;
}

int main(void)
{
    char str1[6] = "hello";
    char str2[20];
    const char *str3 = "hello";
    const char *str4 = "world";

    strCopy(str2, str1);
    printf("复制后str2：%s\n", str2);
    printf("str1与str3比较：%d\n", strCompare(str1, str3));
    printf("str1与str4比较：%d\n", strCompare(str1, str4));
    return 0;
}
