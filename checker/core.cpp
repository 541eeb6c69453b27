/*
 * Builds directory and link entries and turns hexadecimal text into bytes.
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

Entry symlinkTo(const std::string &target)
{
    Entry entry;
    entry.kind = Entry::Link;
    entry.bytes = target;
    return entry;
}

std::string bytesFromHex(const std::string &hex)
{
    std::string bytes;
    std::istringstream in(hex);
    std::string pair;
    // Pairs need white space between them: "65 00" gives two bytes, while "6500" is one number cut
    // to a single byte.
    while (in >> pair) {
        bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
    }
    return bytes;
}

} // namespace harness
