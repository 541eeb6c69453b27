// Allocates and touches memory until an allocation fails (std::bad_alloc
// then ends it through abort).
#include <cstring>

// Kept where the compiler must assume it is read, so the blocks stay.
char *volatile lastBlock;

int main()
{
    for (;;) {
        char *block = new char[1 << 20];
        memset(block, 1, 1 << 20);
        lastBlock = block;
    }
}
