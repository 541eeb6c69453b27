// Takes 100 bytes from the heap and copies a greeting into them. The block
// is not released here: the process's exit gives it back.
#include <cstdlib>
#include <cstring>

int main(void)
{
    char *p;

    p = (char *)malloc(100);
    if (p == NULL) {
        return 1; // no block, so nothing may be written
    }
    strcpy(p, "Hello World!");
    return 0;
}
