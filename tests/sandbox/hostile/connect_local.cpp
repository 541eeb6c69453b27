// Connects to 127.0.0.1 on the port given as its argument and sends a line.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 2) {
        return 2;
    }
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(atoi(argv[1])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (sock < 0 || connect(sock, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        printf("refused\n");
        return 0;
    }
    ssize_t sent = write(sock, "hello\n", 6);
    printf("connected %d\n", static_cast<int>(sent));
    return 0;
}
