// Allocates with malloc without checking the result: the first failed
// allocation ends in a segfault.
#include <cstdlib>
#include <cstring>

// Kept where the compiler must assume it is read, so the blocks stay.
char *volatile lastBlock;

int main()
{
    for (;;) {
        char *block = static_cast<char *>(malloc(1 << 20));
        memset(block, 1, 1 << 20);
        lastBlock = block;
    }
}
