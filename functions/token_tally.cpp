// 读入一行文本，数出其中的单词：被空白隔开的一段段字节。
#include <cctype>
#include <cstdio>

// A line longer than maxSize - 1 bytes is counted only as far as it was stored; the rest stays in
// stdin.
void readText(char *text, int maxSize)
{
    printf("请输入一段文本（以回车结束）：");
    // fgets 最多取 maxSize - 1 个字节，放得下时连换行符一起存。输入已经结束时
    // 它什么也不存：这时把 text 置为空串，而不是留着缓冲区里原来的内容。
    if (fgets(text, maxSize, stdin) == NULL) {
        text[0] = '\0';
    }
}

int isSeparator(char c)
{
    // isspace 要的是字节的无符号值，而 GBK 字节当作 char 是负数。0x80 以上的
    // 字节都不是空白，所以汉字总是单词的一部分。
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
    // Remembers whether the previous byte belonged to a word, so that a run of separators counts
    // as one gap. For "  ab c\n" the count rises at a and at c, which gives 2.
    int inWord = 0;
    int i;

    // 在单词的第一个字节处计数，所以最后一个单词后面没有分隔符也照样算上。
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

    readText(text, (int)sizeof text);
    wordCount = countWords(text);
    printf("文本中的单词数量：%d\n", wordCount);
    return 0;
}
