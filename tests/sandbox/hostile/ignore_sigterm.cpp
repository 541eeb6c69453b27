// Ignores SIGTERM and waits for ever.
#include <csignal>
#include <unistd.h>

int main()
{
    signal(SIGTERM, SIG_IGN);
    for (;;) {
        pause();
    }
}
