// A source whose preprocessing expands to 10^8 numbers: the compiler needs
// gigabytes of memory for it, so only the build's memory limit stops it.
#define A0 1, 1, 1, 1, 1, 1, 1, 1, 1, 1
#define A1 A0, A0, A0, A0, A0, A0, A0, A0, A0, A0
#define A2 A1, A1, A1, A1, A1, A1, A1, A1, A1, A1
#define A3 A2, A2, A2, A2, A2, A2, A2, A2, A2, A2
#define A4 A3, A3, A3, A3, A3, A3, A3, A3, A3, A3
#define A5 A4, A4, A4, A4, A4, A4, A4, A4, A4, A4
#define A6 A5, A5, A5, A5, A5, A5, A5, A5, A5, A5
#define A7 A6, A6, A6, A6, A6, A6, A6, A6, A6, A6
int table[] = {A7};
int main()
{
    return table[0];
}
