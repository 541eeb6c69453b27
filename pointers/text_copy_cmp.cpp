// Copies and compares strings with byte loops of its own instead of the
// runtime's string functions.
#include <cstdio>

// Copies src with its NUL to dest, which must have room for both.
void strCopy(char *dest, const char *src)
{
    while (*src != '\0') {
        *dest = *src;
        dest++;
        src++;
    }
    *dest = '\0';
}

// 1 when s1 orders after s2, -1 when before, 0 when equal. Bytes compare as
// signed values on every host, so a byte of 0x80 or above (each byte of a
// GBK character) orders before every ASCII character.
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
        return 1; // s2 is a proper prefix of s1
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
