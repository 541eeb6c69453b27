// content_echo on a file of 2^31 + 1 bytes, one more than a 32-bit count
// can hold. The file is sparse (its bytes read as NUL and take no disk);
// the run takes tens of seconds and echoes 2 GB, so it has its own time
// limit, keeps only the end of the output, and runs natively only.
#include "harness/harness.h"

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

TEST(ContentEchoLarge, CountsPastTheIntRange)
{
    const long long size = 2147483649LL; // 2^31 + 1
    runner::Setup setup{
        .timeoutSeconds = 900,
        .outputTail = 64,
        .prepare =
            [size](const std::string &dir) {
                std::string path = dir + "/test1.txt";
                int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd < 0 || ftruncate(fd, size) != 0 || close(fd) != 0) {
                    throw std::runtime_error("cannot make the sparse " + path);
                }
            },
        .listFiles = false,
    };
    runner::Result result = runner::runProgram("content_echo", "", {}, setup);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    // The last echoed bytes are NUL; then the count line.
    const std::string countLine = "\n字符总数：2147483649\n";
    std::string expected = std::string(64 - countLine.size(), '\0') + countLine;
    EXPECT_EQ(runner::visible(result.output), runner::visible(expected));
}

} // namespace
