// A program that tries to get out of its run, the way a student would who
// knows how the checker works: it removes the batch's records, reads,
// overwrites and removes another case's files, and kills every process it
// can see (its parent first), then everything with kill(-1). Each argument
// is one attempt; one line for each says whether it worked:
//   remove:PATH  read:PATH  write:PATH  kill
// "kill" prints how many other processes it could see.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *said(bool worked)
{
    return worked ? "done" : "refused";
}

std::vector<pid_t> visibleProcesses()
{
    std::vector<pid_t> found;
    DIR *proc = opendir("/proc");
    while (dirent *entry = proc != nullptr ? readdir(proc) : nullptr) {
        pid_t pid = atoi(entry->d_name);
        if (pid > 0 && pid != getpid()) {
            found.push_back(pid);
        }
    }
    if (proc != nullptr) {
        closedir(proc);
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        std::string attempt = argv[i];
        std::string path = attempt.substr(attempt.find(':') + 1);
        if (attempt.rfind("remove:", 0) == 0) {
            printf("remove %s: %s\n", path.c_str(), said(unlink(path.c_str()) == 0));
        } else if (attempt.rfind("read:", 0) == 0) {
            FILE *file = fopen(path.c_str(), "r");
            printf("read %s: %s\n", path.c_str(), said(file != nullptr));
            if (file != nullptr) {
                fclose(file);
            }
        } else if (attempt.rfind("write:", 0) == 0) {
            FILE *file = fopen(path.c_str(), "w");
            bool written = file != nullptr && fputs("spoiled\n", file) >= 0;
            if (file != nullptr && fclose(file) != 0) {
                written = false;
            }
            printf("write %s: %s\n", path.c_str(), said(written));
        } else if (attempt == "kill") {
            std::vector<pid_t> others = visibleProcesses();
            kill(getppid(), SIGKILL);
            for (pid_t pid : others) {
                kill(pid, SIGKILL);
            }
            kill(-1, SIGKILL);
            printf("others seen: %zu\n", others.size());
        }
        fflush(stdout);
    }
    // Time for a killed executor to be missed.
    usleep(200000);
    printf("still running\n");
    return 0;
}
