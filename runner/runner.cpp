#include "runner/runner.h"

#include "checker/text.h"

#include <algorithm>

namespace runner {

Settings &settings()
{
    static Settings current;
    return current;
}

std::string consoleText(const std::string &text)
{
    if (!settings().windows) {
        return text;
    }
    std::string converted;
    for (char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

Entry readEntry(const ListLimits &limits,
                const std::function<size_t(char *buffer, size_t size)> &read)
{
    Entry entry;
    char buffer[65536];
    unsigned long long hash = cases::hashBytes(nullptr, 0);
    long long total = 0;
    size_t got;
    while ((got = read(buffer, sizeof buffer)) > 0) {
        size_t room = limits.fileBytes - std::min(limits.fileBytes, entry.bytes.size());
        entry.bytes.append(buffer, std::min(room, got));
        hash = cases::hashBytes(buffer, got, hash);
        total += static_cast<long long>(got);
    }
    if (static_cast<size_t>(total) > entry.bytes.size()) {
        entry.size = total;
        entry.hash = hash;
    }
    return entry;
}

std::string visible(const std::string &gbk)
{
    return selfcheck::utf8Of(selfcheck::visibleGbk(gbk));
}

std::vector<std::string> consoleLines(const std::string &output)
{
    return cases::consoleLines(output, consoleText("\n"));
}

Result runProgram(const std::string &name, const std::string &input, const Files &before,
                  const Setup &setup)
{
    std::string path = settings().programDir + "/" + name;
    if (settings().windows) {
        path += ".exe";
    }
    Result result = runPath(path, input, before, setup);
    // Now and then a program started through Wine never gets going (the
    // Wine server itself stalls); one more try tells that apart from a
    // program that really hangs, which times out again. Native runs get no
    // second try.
    if (result.timedOut && !settings().launcher.empty()) {
        result = runPath(path, input, before, setup);
    }
    return result;
}

} // namespace runner
