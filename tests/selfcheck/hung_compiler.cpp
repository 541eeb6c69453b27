// A compiler that never ends, for build_runner.exe: it starts a second
// process, as g++ starts cc1plus, and both keep the build's output open.
// The second one writes without end and adds a byte to alive.txt ten times
// a second, so that a test sees whether it was ended too.
#include <cstdio>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main(int argc, char **argv)
{
    if (argc > 1) {
        for (;;) {
            FILE *alive = fopen("alive.txt", "ab");
            if (alive != nullptr) {
                fputc('.', alive);
                fclose(alive);
            }
            fputs("cc1plus: still compiling\n", stdout);
            fflush(stdout);
            Sleep(100);
        }
    }
    std::string line = std::string("\"") + argv[0] + "\" child";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        puts("no child");
        return 1;
    }
    puts("g++: compiling");
    fflush(stdout);
    for (;;) {
        Sleep(1000);
    }
}
