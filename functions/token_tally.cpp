// Reads one line of text and counts its words: runs of bytes between
// whitespace.
#include <cctype>
#include <cstdio>

void readText(char *text, int maxSize)
{
    printf("请输入一段文本（以回车结束）：");
    // fgets keeps at most maxSize - 1 bytes and the newline when it fits.
    // When the input has already ended, it stores nothing: the text is then
    // empty rather than whatever the buffer held before.
    if (fgets(text, maxSize, stdin) == NULL) {
        text[0] = '\0';
    }
}

int isSeparator(char c)
{
    // isspace takes the byte's unsigned value; as a char, a GBK byte is
    // negative. No byte of 0x80 or above is whitespace, so Chinese text
    // always belongs to a word.
    if (isspace((unsigned char)c)) {
        return 1;
    }
    if (c == '\0') {
        return 1;
    }
    if (c == '\n') {
        return 1;
    }
    return 0;
}

int countWords(const char *text)
{
    int count = 0;
    int inWord = 0;
    int i;

    // A word is counted at its first byte, so a last word with no separator
    // after it counts too.
    for (i = 0; text[i] != '\0'; i++) {
        if (!isSeparator(text[i]) && inWord == 0) {
            count++;
            inWord = 1;
        } else if (isSeparator(text[i]) && inWord == 1) {
            inWord = 0;
        }
    }
    return count;
}

int main(void)
{
    char text[1000];
    int wordCount;

    readText(text, 1000);
    wordCount = countWords(text);
    printf("文本中的单词数量：%d\n", wordCount);
    return 0;
}
