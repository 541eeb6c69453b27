// Connects to 127.0.0.1 on the port given as its argument and sends a line.
#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 2) {
        return 2;
    }
#ifdef _WIN32
    WSADATA winsock;
    // Winsock calls fail until WSAStartup has run, so it comes before socket.
    WSAStartup(MAKEWORD(2, 2), &winsock);
    SOCKET sock = socket(AF_INET, SOCK_STREAM, 0);
    bool opened = sock != INVALID_SOCKET;
#else
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    bool opened = sock >= 0;
#endif
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(atoi(argv[1])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket and a failed connect both print refused and exit with 0, so only the output
    // tells them from a connection.
    if (!opened || connect(sock, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        printf("refused\n");
        return 0;
    }
    // The count printed is 6 when the whole line was taken, -1 when send failed.
    int sent = static_cast<int>(send(sock, "hello\n", 6, 0));
    printf("connected %d\n", sent);
    return 0;
}
