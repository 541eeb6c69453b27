// Prints for ever.
#include <cstdio>

int main()
{
    for (;;) {
        fputs("y\n", stdout);
    }
}
