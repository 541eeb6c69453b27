// Closes its output and sleeps: a reader waiting for the end of the output
// sees it at once, but the program keeps running.
#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#else
#include <unistd.h>
#endif

int main()
{
#ifdef _WIN32
    fclose(stdin);
    fclose(stdout);
    fclose(stderr);
    Sleep(1000000);
#else
    close(0);
    close(1);
    close(2);
    sleep(1000);
#endif
    return 0;
}
