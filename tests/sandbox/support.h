// Helpers of the sandbox tests: files, fresh folders, the running
// processes, and a socket that a confined program must not reach.
#ifndef TESTS_SANDBOX_SUPPORT_H
#define TESTS_SANDBOX_SUPPORT_H

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace support {

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string freshFolder()
{
    char folder[] = "/tmp/sandbox-test-XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    chmod(folder, 0755);
    return folder;
}

struct Process {
    std::string name;        // as /proc/PID/comm holds it, 15 bytes at most
    std::string cwd;         // empty where it cannot be read
    std::string environment; // NAME=value entries, each ended by '\0'
};

// Every running process that can be seen.
inline std::vector<Process> processes()
{
    std::vector<Process> found;
    DIR *proc = opendir("/proc");
    while (dirent *entry = proc != nullptr ? readdir(proc) : nullptr) {
        if (atoi(entry->d_name) > 0) {
            std::string dir = std::string("/proc/") + entry->d_name;
            Process process;
            process.name = readFile(dir + "/comm");
            if (!process.name.empty() && process.name.back() == '\n') {
                process.name.pop_back();
            }
            char cwd[4096];
            ssize_t length = readlink((dir + "/cwd").c_str(), cwd, sizeof cwd);
            if (length > 0) {
                process.cwd.assign(cwd, static_cast<size_t>(length));
            }
            process.environment = readFile(dir + "/environ");
            found.push_back(process);
        }
    }
    if (proc != nullptr) {
        closedir(proc);
    }
    return found;
}

// A socket listening on 127.0.0.1, for a program that must not reach it.
struct Listener {
    int fd = -1;
    int port = 0;

    Listener()
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0 && listen(fd, 8) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    ~Listener()
    {
        close(fd);
    }
    bool gotConnection() const
    {
        int client = accept(fd, nullptr, nullptr);
        if (client >= 0) {
            close(client);
            return true;
        }
        return false;
    }
};

} // namespace support

#endif
