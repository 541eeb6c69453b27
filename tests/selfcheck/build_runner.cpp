// Runs a command as selfcheck.exe runs the compiler of a student's source,
// with a time limit, and prints what came of it, then the command's output:
//   build_runner SECONDS PROGRAM [ARGUMENT...]
#include "compile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: build_runner SECONDS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    std::vector<std::string> command(argv + 2, argv + argc);
    ULONGLONG start = GetTickCount64();
    selfcheck::Build build = selfcheck::runCompiler(command, atoi(argv[1]));
    double seconds = static_cast<double>(GetTickCount64() - start) / 1000;
    printf("ok=%d seconds=%.1f bytes=%u\n", build.ok ? 1 : 0, seconds,
           static_cast<unsigned>(build.output.size()));
    fwrite(build.output.data(), 1, build.output.size(), stdout);
    return 0;
}
