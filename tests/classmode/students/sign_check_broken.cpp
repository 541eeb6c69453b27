// A student's sign_check that does not compile.
#include <cstdio>

int main(
{
    printf("<i>never</i>\n");
    return 0;
}
