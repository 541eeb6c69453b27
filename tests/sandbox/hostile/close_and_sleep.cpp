// Closes its output and sleeps: a reader waiting for the end of the output
// sees it at once, but the program keeps running.
#include <unistd.h>

int main()
{
    close(0);
    close(1);
    close(2);
    sleep(1000);
    return 0;
}
