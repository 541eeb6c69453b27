// Entry point of the black-box test executables:
//   TESTS --programs=DIR [--launcher=wine] [--windows] [--timeout=SECONDS]
#include "harness.h"

#include <cstring>
#include <filesystem>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    runner::Settings &settings = runner::settings();
    for (int i = 1; i < argc; i++) {
        const char *argument = argv[i];
        if (strncmp(argument, "--programs=", 11) == 0) {
            // Each program runs in a temporary folder of its own: a relative
            // folder is taken from where the tests start.
            settings.programDir = std::filesystem::absolute(argument + 11).string();
        } else if (strncmp(argument, "--launcher=", 11) == 0) {
            settings.launcher = argument + 11;
        } else if (strcmp(argument, "--windows") == 0) {
            settings.windows = true;
        } else if (strncmp(argument, "--timeout=", 10) == 0) {
            settings.timeoutSeconds = atoi(argument + 10);
        } else {
            fprintf(stderr, "unknown argument: %s\n", argument);
            return 2;
        }
    }
    harness::addLateTests();
    return RUN_ALL_TESTS();
}
