// A student's quiet_trace that leaves two files behind: one whose name
// clears the screen and sets the window's title, and a sparse file of 8 MB.
#include <cstdio>

int main()
{
    FILE *named = fopen("\x1b]0;title\x07\x1b[2J.txt", "w");
    if (named != nullptr) {
        fclose(named);
    }
    FILE *big = fopen("big.bin", "wb");
    if (big != nullptr) {
        fseek(big, (8L << 20) - 1, SEEK_SET);
        fputc('x', big);
        fclose(big);
    }
    return 0;
}
