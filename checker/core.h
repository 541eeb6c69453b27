// What a program's case is and what a run of it gave, without any test
// framework: shared by the test suite and by the students' self-check.
#ifndef HARNESS_CORE_H
#define HARNESS_CORE_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace harness {

// One entry of the program's working directory.
struct Entry {
    enum Kind { File, Directory, Link };
    Kind kind = File;
    std::string bytes; // a file's content, or a link's target

    Entry() = default;
    Entry(const char *content) : bytes(content)
    {
    }
    Entry(std::string content) : bytes(std::move(content))
    {
    }
    bool operator==(const Entry &) const = default;
};

using Files = std::map<std::string, Entry>;

Entry directory();
Entry symlinkTo(const std::string &target);

// A file's bytes written out in hexadecimal, for tables of binary files:
// bytesFromHex("65 00 00 00") is the four bytes 0x65 0 0 0.
std::string bytesFromHex(const std::string &hex);

// How much a row counts when a student checks their own version: basic rows
// are the described dialogue that every correct version shows; robust rows
// are this project's own answers to bad input and file faults.
enum class Tier { basic, robust };

// Judges an output that is not fixed (random numbers, addresses) by its
// shape: returns "" when it fits, otherwise what is wrong, in Chinese (GBK).
// newline is the console newline of the platform under test.
using Judge = std::string (*)(const std::string &output, const std::string &newline);

// One row of a program's table. Rows are written with designated
// initializers, leaving out what is empty or 0.
struct Case {
    // The {} let a row leave any field out without a warning.
    std::string name{}; // what the row proves, as an identifier
    std::string input{};
    Files before{};
    std::string output{}; // with "\n" for every console newline
    int status = 0;
    Files after{}; // every entry left in the directory
    Tier tier = Tier::basic;
    // The row passes on Linux only because CR LF in a text file is read as
    // one newline, as the Windows runtime's text mode reads it.
    bool windowsTextRead = false;
    std::string description{}; // what the row shows, in Simplified Chinese
    // Set for outputs checked by their shape; output is then one example.
    Judge judge = nullptr;
};

struct Result {
    std::string output{};
    std::string errors{}; // standard error: a sanitizer's report, for one
    int status = -1;    // exit status, or 128 + signal number
    int signal = 0;     // the signal that ended the program, 0 if it exited
    bool timedOut = false;
    bool outputLimited = false; // killed for writing more than the limit
    size_t inputConsumed = 0;   // bytes of standard input the program read
    double seconds = 0;
    Files files{};
};

// The bounds of one run.
struct Limits {
    double seconds = 10;
    size_t outputBytes = 256u << 20;
    // CPU time, memory, file size and process count of the program, for
    // programs that are not the project's own.
    bool confine = false;
};

// Runs path in a fresh temporary directory holding `before`, with `input`
// on standard input (a file, so that how much was read can be told), then
// removes the directory.
Result runPath(const std::string &path, const std::vector<std::string> &launcher,
               const std::string &input, const Files &before, const Limits &limits);

} // namespace harness

#endif
