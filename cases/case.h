// What a case of a course program is: one row of a program's table, with
// the files placed before it runs and those it must leave. The test suite
// runs the rows against the course's programs; the self-check runs them
// against a student's version.
#ifndef CASES_CASE_H
#define CASES_CASE_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace cases {

// One entry of the program's working directory.
struct Entry {
    enum Kind { File, Directory, Link, Fifo };
    Kind kind = File;
    std::string bytes; // a file's content, or a link's target
    // A file listed beyond its cap: bytes holds only its start, or nothing
    // when its content was not wanted; size is its whole length and hash
    // (of all its bytes, when any were wanted) tells it apart. -1: bytes is
    // the whole file.
    long long size = -1;
    unsigned long long hash = 0;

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
Entry fifo(); // a named pipe, made with mkfifo

// The 64-bit FNV-1a hash of bytes, continued from `hash`.
unsigned long long hashBytes(const char *bytes, size_t size,
                             unsigned long long hash = 14695981039346656037ull);

// A file's bytes written out in hexadecimal, for tables of binary files:
// bytesFromHex("65 00 00 00") is the four bytes 0x65 0 0 0.
std::string bytesFromHex(const std::string &hex);

// How much a row counts when a student checks their own version: basic rows
// are the described dialogue that every correct version shows; robust rows
// are this project's own answers to bad input and file faults.
enum class Tier { basic, robust };

// Judges an output that is not the same from run to run (random numbers,
// addresses) by its shape: returns "" when it fits, otherwise what is
// wrong, in Chinese (GBK). newline is the console newline of the platform
// the program was built for.
using Judge = std::string (*)(const std::string &output, const std::string &newline);

// One row of a program's table. Rows are written with designated
// initializers, leaving out what is empty or 0.
struct Case {
    // The {} let a row leave any field out without a warning.
    std::string name{}; // what the row proves, as an identifier
    std::string input{};
    // Standard input ends (EOF) after the given lines; false: it stays open,
    // as a terminal's does, and a version that waits for more is told so.
    // A course row ends its input where the course's own program reads to
    // the end (the suite checks that against the program); a teacher's or
    // an imported case always does (teacher_cases.cpp).
    bool inputEnds = false;
    Files before{};
    std::string output{}; // with "\n" for every console newline
    int status = 0;
    Files after{}; // every entry left in the directory
    Tier tier = Tier::basic;
    // The row passes on Linux only because CR LF in a text file is read as
    // one newline, as the Windows runtime's text mode reads it.
    bool windowsTextRead = false;
    std::string description{}; // what the row shows, in Simplified Chinese
    // The program must not read a single byte of standard input.
    bool readsNoInput = false;
    // Set for an output judged by its shape; output is then one example.
    Judge judge = nullptr;
    // The processor time the course's own program takes for this row, built
    // as the self-check builds a source (-O0), when it is more than a few
    // milliseconds: the row's time limit is made from it.
    double courseSeconds = 0;
};

// A data file a program reads or writes.
struct DataFile {
    std::string name{};
    // Opened in text mode (openTextFile): each line ends in CR LF on disk,
    // where a version built on Linux may store LF.
    bool text = false;
};

// A prompt that none of the words of prompts in general marks (请, 是否,
// 输入): a line that starts with `starts` and holds `holds`.
struct PromptShape {
    std::string starts{};
    std::string holds{};
};

// One course program: what the project needs to know of it, and its rows.
// Each is defined in cases/<topic>/<program>.cpp; the suite, the
// self-check, the web build and the tools take these facts from there.
struct Program {
    std::string name{};
    std::string topic{}; // the folder the program is in
    std::vector<DataFile> files{};
    bool readsConsole = false; // reads standard input
    // What it prints differs from run to run (random numbers, addresses):
    // its rows are judged by their shape and its guide sessions compared
    // so; the suite checks its runs in a test of its own.
    bool changesFromRunToRun = false;
    std::vector<PromptShape> prompts{};
    std::vector<Case> rows{};
};

// A case's processor time when a student's version runs it: three times
// what the course's own program takes for the row, built as a source is
// built for a check (-O0), since a student's loop may well be slower, and
// at least a second. Once two cases have run out of their time, the rest
// get the course program's time with a little room only (a quarter of a
// second at least): a loop that repeats case after case is then told
// within seconds.
double caseSeconds(const Case &row);
double shortCaseSeconds(const Case &row);

// A console output split into lines at `newline`. A last piece without a
// newline is a line too, ending in "<no newline>" so that it cannot pass
// for a whole line.
std::vector<std::string> consoleLines(const std::string &output, const std::string &newline);

} // namespace cases

#endif
