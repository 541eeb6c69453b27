/*
 * Provides the small helpers behind the tables of cases: building special directory entries,
 * making and hashing bytes, splitting console output and setting time limits. The functions share
 * no state and can be called in any order. A long content can be hashed in pieces by passing each
 * result on as the next starting hash.
 */
#include "cases/case.h"

#include <algorithm>
#include <sstream>

namespace cases {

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
        // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper
        // bits of the hash.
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
        // Bytes must be separated by blanks: "6500" would be read as one number and cut down to
        // the single byte 0x00. Text that is not hexadecimal makes stoi throw.
        bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
    }
    return bytes;
}

std::vector<std::string> consoleLines(const std::string &output, const std::string &newline)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\nb" gives "a" and "b<no newline>"; a final newline adds no empty line. newline must not
    // be empty, or start would stop advancing.
    while (start < output.size()) {
        size_t end = output.find(newline, start);
        if (end == std::string::npos) {
            lines.push_back(output.substr(start) + "<no newline>");
            break;
        }
        lines.push_back(output.substr(start, end - start));
        start = end + newline.size();
    }
    return lines;
}

double caseSeconds(const Case &row)
{
    // A row with courseSeconds 0 gets the full second; one with 0.5 gets 1.5.
    return std::max(1.0, 3 * row.courseSeconds);
}

double shortCaseSeconds(const Case &row)
{
    return std::max(0.25, 1.5 * row.courseSeconds);
}

} // namespace cases
