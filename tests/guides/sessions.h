// The sample sessions of the topic guides: fenced blocks whose info string
// is "session NAME [after:OTHER] TYPED..." (each typed line ends in U+23CE),
// the terminal as it shows the program's run. Read by the guide test and by
// the self-check's session-view test.
#ifndef TESTS_GUIDES_SESSIONS_H
#define TESTS_GUIDES_SESSIONS_H

#include "cases/cases.h"

#include <cctype>
#include <fstream>
#include <iconv.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace guides {

// The topic folders, as the programs' records name them, in their order.
inline std::vector<std::string> topics()
{
    std::vector<std::string> all;
    for (const cases::Program &program : cases::programs()) {
        if (all.empty() || all.back() != program.topic) {
            all.push_back(program.topic);
        }
    }
    return all;
}

// The Enter key in a session's list of typed lines (U+23CE in UTF-8).
inline const std::string enterMark = "\xE2\x8F\x8E";

struct Session {
    std::string guide;   // topic/README.md
    int line = 0;        // where the block starts
    std::string program; // what runs
    std::string after;   // a program that runs first in the same folder
    std::vector<std::string> typed;
    std::string screen; // the block as the terminal shows it, UTF-8
};

inline void PrintTo(const Session &session, std::ostream *out)
{
    *out << session.guide << ":" << session.line << " " << session.program;
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        result.push_back(line);
    }
    return result;
}

// Fenced blocks whose info string is "session NAME [after:OTHER] TYPED...".
inline std::vector<Session> sessionsOf(const std::string &topic)
{
    std::vector<Session> found;
    std::string guide = topic + "/README.md";
    std::vector<std::string> text = lines(readFile(std::string(COURSE_SOURCE_DIR) + "/" + guide));
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i].rfind("```session ", 0) != 0) {
            continue;
        }
        Session session;
        session.guide = guide;
        session.line = static_cast<int>(i + 1);
        std::string info = text[i].substr(11);
        size_t space = info.find(' ');
        session.program = info.substr(0, space);
        std::string rest = space == std::string::npos ? "" : info.substr(space + 1);
        if (rest.rfind("after:", 0) == 0) {
            space = rest.find(' ');
            session.after =
                rest.substr(6, space == std::string::npos ? std::string::npos : space - 6);
            rest = space == std::string::npos ? "" : rest.substr(space + 1);
        }
        size_t mark;
        while ((mark = rest.find(enterMark)) != std::string::npos) {
            session.typed.push_back(rest.substr(0, mark));
            rest = rest.substr(mark + enterMark.size());
        }
        if (!rest.empty()) {
            session.typed.push_back("\x01unterminated typed line: " + rest);
        }
        for (i++; i < text.size() && text[i] != "```"; i++) {
            session.screen += text[i] + "\n";
        }
        found.push_back(session);
    }
    return found;
}

inline std::vector<Session> allSessions()
{
    std::vector<Session> all;
    for (const std::string &topic : topics()) {
        for (const Session &session : sessionsOf(topic)) {
            all.push_back(session);
        }
    }
    return all;
}

inline std::string toGbk(const std::string &utf8)
{
    iconv_t converter = iconv_open("GBK", "UTF-8");
    std::string in = utf8;
    std::string out(in.size() * 2 + 16, '\0');
    char *inPointer = in.data();
    char *outPointer = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    size_t done = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (done == static_cast<size_t>(-1)) {
        return "\x01not convertible to GBK: " + utf8;
    }
    out.resize(out.size() - outLeft);
    return out;
}

// The screen without what the user typed: for each typed line in order, the
// first place at or after the last one where it ends a line.
inline std::string outputOf(const Session &session, std::string &problem)
{
    std::string screen = session.screen;
    size_t at = 0;
    for (const std::string &typed : session.typed) {
        size_t found = screen.find(typed + "\n", at);
        if (found == std::string::npos) {
            problem = "the typed line \"" + typed + "\" is not on the screen";
            return "";
        }
        screen.erase(found, typed.size() + 1);
        at = found;
    }
    return screen;
}

// Programs whose numbers change from run to run are compared by shape: every
// run of digits (and of the hex digits of an address) counts as one '#'.
inline std::string shape(const std::string &text)
{
    std::string result;
    for (size_t i = 0; i < text.size();) {
        if (isxdigit(static_cast<unsigned char>(text[i])) || text[i] == 'x') {
            size_t end = i;
            while (end < text.size() &&
                   (isxdigit(static_cast<unsigned char>(text[end])) || text[end] == 'x')) {
                end++;
            }
            bool number = false;
            for (size_t k = i; k < end; k++) {
                number = number || isdigit(static_cast<unsigned char>(text[k]));
            }
            result += number ? std::string("#") : text.substr(i, end - i);
            i = end;
        } else {
            result += text[i++];
        }
    }
    return result;
}

inline bool changesFromRunToRun(const std::string &program)
{
    const cases::Program *record = cases::programFor(program);
    return record != nullptr && record->changesFromRunToRun;
}

} // namespace guides

#endif
