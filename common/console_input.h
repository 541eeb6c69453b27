// Reading typed values the way scanf's "%d" and "%s" read them, with the
// checks a program needs before it trusts what it got.
#ifndef COMMON_CONSOLE_INPUT_H
#define COMMON_CONSOLE_INPUT_H

#include <cctype>
#include <climits>
#include <cstdio>

// Skips blanks and line ends on standard input; returns the first other
// character (left unread) or EOF.
static inline int skipBlanks(void)
{
    int c = getchar();
    while (c != EOF && isspace(c)) {
        c = getchar();
    }
    if (c != EOF) {
        ungetc(c, stdin);
    }
    return c;
}

// Reads one integer like scanf("%d"): blanks are skipped, then an optional
// sign and the digits; the character after them stays unread, so "85.5"
// gives 85 and leaves ".5". Returns 1 and stores the number in *value, or
// returns 0 and leaves *value alone when no digit was typed (letters, or the
// end of input) or the number lies outside the int range. A number out of
// range is rejected, never wrapped.
static inline int readInt(int *value)
{
    int c = skipBlanks();
    int negative = 0;
    if (c == '+' || c == '-') {
        negative = (c == '-');
        getchar();
        c = getchar();
        if (c != EOF) {
            ungetc(c, stdin);
        }
    }
    if (c == EOF || !isdigit(c)) {
        return 0;
    }
    // Collect the magnitude in a wider type, stopping it from growing past
    // the largest magnitude an int can hold (INT_MIN's).
    long long magnitude = 0;
    const long long limit = -(long long)INT_MIN;
    int tooLarge = 0;
    c = getchar();
    while (c != EOF && isdigit(c)) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) {
            tooLarge = 1;
            magnitude = limit + 1;
        }
        c = getchar();
    }
    if (c != EOF) {
        ungetc(c, stdin);
    }
    long long number = negative ? -magnitude : magnitude;
    if (tooLarge || number < INT_MIN || number > INT_MAX) {
        return 0;
    }
    *value = (int)number;
    return 1;
}

// Reads one word like scanf("%s"): blanks are skipped, then every character
// up to the next blank or the end of input is taken. At most size - 1 bytes
// are stored in word, followed by a NUL; the rest of a longer word is read
// and dropped. Returns the whole word's length in bytes (larger than
// size - 1 for a word that did not fit), or -1 when the input ended before
// a word.
static inline int readWord(char *word, int size)
{
    int c = skipBlanks();
    if (c == EOF) {
        return -1;
    }
    int length = 0;
    c = getchar();
    while (c != EOF && !isspace(c)) {
        if (length < size - 1) {
            word[length] = (char)c;
        }
        if (length < INT_MAX) {
            length++;
        }
        c = getchar();
    }
    if (c != EOF) {
        ungetc(c, stdin);
    }
    word[length < size - 1 ? length : size - 1] = '\0';
    return length;
}

#endif
