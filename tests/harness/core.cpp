/*
 * Builds directory entries, hashes and decodes bytes, converts console text and starts programs.
 * One shared Settings object decides the newline, the path and the launcher; runProgram,
 * consoleText and the one-argument consoleLines read it on each call, so it has to be filled in
 * before them. runProgram only turns a name into a path and leaves the run to runPath.
 */
#include "core.h"

#include <sstream>

namespace harness {

Entry directory()
{
    Entry entry;
    entry.kind = Entry::Directory;
    return entry;
}

Entry fifo()
{
    Entry entry;
    entry.kind = Entry::Fifo;
    return entry;
}

Entry symlinkTo(const std::string &target)
{
    Entry entry;
    entry.kind = Entry::Link;
    entry.bytes = target;
    return entry;
}

unsigned long long hashBytes(const char *bytes, size_t size, unsigned long long hash)
{
    for (size_t i = 0; i < size; i++) {
        // Without the cast, a byte such as 0xFF would sign-extend where char is signed and flip
        // the hash's upper bits too.
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    }
    return hash;
}

std::string bytesFromHex(const std::string &hex)
{
    std::string bytes;
    std::istringstream in(hex);
    std::string pair;
    while (in >> pair) {
        // Pairs must be separated by blanks: "6500" would be read as one number and cut to its low
        // byte, 0x00. A word that does not start as a hex number makes stoi throw.
        bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
    }
    return bytes;
}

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

std::vector<std::string> consoleLines(const std::string &output)
{
    return consoleLines(output, consoleText("\n"));
}

std::vector<std::string> consoleLines(const std::string &output, const std::string &newline)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find(newline, start);
        // With "\n" as newline, "a\n\nb" gives "a", "" and "b<no newline>"; output that ends in a
        // newline adds no empty last line.
        if (end == std::string::npos) {
            lines.push_back(output.substr(start) + "<no newline>");
            break;
        }
        lines.push_back(output.substr(start, end - start));
        start = end + newline.size();
    }
    return lines;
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

} // namespace harness
