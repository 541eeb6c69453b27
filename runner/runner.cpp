#include "runner/runner.h"

#include "checker/text.h"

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
