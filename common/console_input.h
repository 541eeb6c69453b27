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
// gives 85 and leaves ".5". Digits of any number are read in full.
// Returns
//   1  a number in the int range was typed; it is stored in *value;
//   0  no number was typed (letters, a sign alone, the end of input);
//      *value is left alone;
//   2  a number outside the int range was typed; *value gets INT_MAX or
//      INT_MIN by its sign, the way strtol clamps.
// A program that needs an int rejects anything but 1: readInt(&x) != 1.
// A number out of range is never wrapped.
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
    if (!sawDigit) {
        return 0;
    }
    long long number = negative ? -magnitude : magnitude;
    if (number < INT_MIN) {
        *value = INT_MIN;
        return 2;
    }
    if (number > INT_MAX) {
        *value = INT_MAX;
        return 2;
    }
    *value = (int)number;
    return 1;
}

// The significant digits of a typed decimal number, as readFloat collects
// them: the number is digits × 10^exponent. Only the first floatDigits
// significant digits are kept; a non-zero digit after them is kept as one
// more digit 1. Every float, and every value halfway between two floats, is
// written with fewer significant digits than that (113 at most), so the
// nearest float to what is kept is the nearest float to the whole number.
enum { floatDigits = 120 };
struct DecimalDigits {
    char digits[floatDigits + 2]; // room for the extra 1 and a NUL
    int kept;
    int dropped;        // a non-zero digit came after the kept ones
    int typed;          // at least one digit was typed, a zero too
    long long exponent; // moves by one per digit: no input is long enough to overflow it
};

// Takes the digits that follow on standard input into number; fraction
// says whether they come after the point. *c is the character at hand and
// afterwards the first one not taken.
static inline void takeDigits(DecimalDigits *number, int fraction, int *c)
{
    while (*c != EOF && isdigit(*c)) {
        number->typed = 1;
        if (number->kept == 0 && *c == '0') {
            number->exponent -= fraction; // a leading zero: only its place counts
        } else if (number->kept < floatDigits) {
            number->digits[number->kept++] = (char)*c;
            number->exponent -= fraction;
        } else {
            number->dropped |= (*c != '0');
            number->exponent += !fraction;
        }
        *c = getchar();
    }
}

// Reads one number like scanf("%f"), in the plain decimal form only: blanks
// are skipped, then an optional sign, digits with an optional point and
// fraction digits (at least one digit in all), and an optional exponent: e
// or E, an optional sign and digits. Digits of any number are read in full.
// The character after the number stays unread, so "12.5元" gives 12.5 and
// leaves "元". Returns 1 and stores the nearest float in *value, or returns
// 0 and leaves *value alone when no number was typed (letters, the end of
// input), when an exponent has no digits ("1e"), or when the number is too
// large for a float (1e99).
// The forms that the C runtimes read differently ("0x1A", "inf", "nan") are
// not numbers here, and a too-large number is rejected rather than read as
// infinity, so a program reads the same value wherever it runs.
static inline int readFloat(float *value)
{
    DecimalDigits number;
    number.kept = 0;
    number.dropped = 0;
    number.typed = 0;
    number.exponent = 0;
    int negative = 0;
    skipBlanks();
    int c = getchar();
    if (c == '+' || c == '-') {
        negative = (c == '-');
        c = getchar();
    }
    takeDigits(&number, 0, &c);
    if (c == '.') {
        c = getchar();
        takeDigits(&number, 1, &c);
    }
    int exponentDigits = -1; // -1: no exponent typed
    if (number.typed && (c == 'e' || c == 'E')) {
        int exponentNegative = 0;
        long long exponent = 0;
        c = getchar();
        if (c == '+' || c == '-') {
            exponentNegative = (c == '-');
            c = getchar();
        }
        exponentDigits = 0;
        while (c != EOF && isdigit(c)) {
            // Past 10^15 the number is 0 or too large whatever it is.
            if (exponent < 1000000000000000LL) {
                exponent = exponent * 10 + (c - '0');
            }
            exponentDigits++;
            c = getchar();
        }
        number.exponent += exponentNegative ? -exponent : exponent;
    }
    if (c != EOF) {
        ungetc(c, stdin);
    }
    if (!number.typed || exponentDigits == 0) {
        return 0;
    }
    if (number.dropped) {
        number.digits[number.kept++] = '1';
        number.exponent--;
    }
    if (number.kept == 0) {
        number.digits[number.kept++] = '0';
    }
    // With at most 121 digits, 10^-100000 makes any of them 0 and 10^100000
    // any of them too large, so the exponent is written within those bounds.
    long long exponent = number.exponent;
    if (exponent > 100000) {
        exponent = 100000;
    } else if (exponent < -100000) {
        exponent = -100000;
    }
    char text[1 + floatDigits + 1 + 8 + 1]; // sign, digits, e-100000, NUL
    int length = 0;
    if (negative) {
        text[length++] = '-';
    }
    for (int i = 0; i < number.kept; i++) {
        text[length++] = number.digits[i];
    }
    text[length++] = 'e';
    if (exponent < 0) {
        text[length++] = '-';
        exponent = -exponent;
    }
    char reversed[8];
    int exponentLength = 0;
    do {
        reversed[exponentLength++] = (char)('0' + exponent % 10);
        exponent /= 10;
    } while (exponent > 0);
    while (exponentLength > 0) {
        text[length++] = reversed[--exponentLength];
    }
    text[length] = '\0';
    // strtof rounds the decimal text to the nearest float, as "%f" does.
    float result = strtof(text, NULL);
    if (result > FLT_MAX || result < -FLT_MAX) {
        return 0;
    }
    *value = result;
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
