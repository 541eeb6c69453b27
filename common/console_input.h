// Reading typed values the way scanf's "%d", "%f" and "%s" read them, with
// the checks a program needs before it trusts what it got.
#ifndef COMMON_CONSOLE_INPUT_H
#define COMMON_CONSOLE_INPUT_H

#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>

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
    skipBlanks();
    int c = getchar();
    int negative = 0;
    if (c == '+' || c == '-') {
        negative = (c == '-');
        c = getchar();
    }
    // The magnitude is collected in a wider type and stops growing once it
    // is past anything an int can hold, so no digit count can overflow it.
    const long long limit = -(long long)INT_MIN;
    long long magnitude = 0;
    int sawDigit = 0;
    while (c != EOF && isdigit(c)) {
        if (magnitude <= limit) {
            magnitude = magnitude * 10 + (c - '0');
        }
        sawDigit = 1;
        c = getchar();
    }
    if (c != EOF) {
        ungetc(c, stdin);
    }
    long long number = negative ? -magnitude : magnitude;
    if (!sawDigit || number < INT_MIN || number > INT_MAX) {
        return 0;
    }
    *value = (int)number;
    return 1;
}

// Appends the digits that follow on standard input to text, while it has
// room below longest; *c is the character at hand and afterwards the first
// one not taken. Returns how many digits were appended.
static inline int copyDigits(char *text, int *length, int longest, int *c)
{
    int digits = 0;
    while (*c != EOF && isdigit(*c) && *length < longest) {
        text[(*length)++] = (char)*c;
        digits++;
        *c = getchar();
    }
    return digits;
}

// Reads one number like scanf("%f"), in the plain decimal form only: blanks
// are skipped, then an optional sign, digits with an optional point and
// fraction digits (at least one digit in all), and an optional exponent: e
// or E, an optional sign and digits. The character after the number stays
// unread, so "12.5元" gives 12.5 and leaves "元". Returns 1 and stores the
// number in *value, or returns 0 and leaves *value alone when no number was
// typed (letters, the end of input), when an exponent has no digits ("1e"),
// when the number runs to 63 characters or more, or when it is too large
// for a float (1e99).
// The forms that the C runtimes read differently ("0x1A", "inf", "nan") are
// not numbers here, and a too-large number is rejected rather than read as
// infinity, so a program reads the same value wherever it runs.
static inline int readFloat(float *value)
{
    char text[64];
    const int longest = 63; // characters that text can hold before its NUL
    int length = 0;
    int digits = 0;
    skipBlanks();
    int c = getchar();
    if (c == '+' || c == '-') {
        text[length++] = (char)c;
        c = getchar();
    }
    digits += copyDigits(text, &length, longest, &c);
    if (c == '.' && length < longest) {
        text[length++] = (char)c;
        c = getchar();
        digits += copyDigits(text, &length, longest, &c);
    }
    int exponentDigits = -1; // -1: no exponent typed
    if (digits > 0 && (c == 'e' || c == 'E') && length < longest) {
        text[length++] = (char)c;
        c = getchar();
        if ((c == '+' || c == '-') && length < longest) {
            text[length++] = (char)c;
            c = getchar();
        }
        exponentDigits = copyDigits(text, &length, longest, &c);
    }
    if (c != EOF) {
        ungetc(c, stdin);
    }
    if (digits == 0 || exponentDigits == 0 || length == longest) {
        return 0;
    }
    text[length] = '\0';
    // strtof rounds the decimal text to the nearest float, as "%f" does.
    float number = strtof(text, NULL);
    if (number > FLT_MAX || number < -FLT_MAX) {
        return 0;
    }
    *value = number;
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
