// FPS, the "Free Problem Set" XML that hustoj and others export problems
// in: <fps version="1.2"> with one <item> per problem, holding <title>,
// <time_limit unit="s|ms">, <memory_limit unit="mb|kb">, <description>,
// <sample_input>/<sample_output> and <test_input>/<test_output> pairs (in
// document order), optional <solution language="..."> and <spj>. Read with
// pugixml (third_party/pugixml).
#ifndef SELFCHECK_FPS_READER_H
#define SELFCHECK_FPS_READER_H

#include <string>
#include <vector>

namespace selfcheck {

struct FpsText {
    std::string bytes; // as the XML holds it (UTF-8, or the file's bytes)
    int line = 1;      // the line of the file where it starts
};

struct FpsItem {
    std::string title;
    double timeSeconds = 0;
    long long memoryMegabytes = 0;
    std::vector<std::pair<FpsText, FpsText>> samples, tests;
    std::string solution, solutionLanguage; // the first solution given
    bool specialJudge = false;
};

// True when the bytes are an FPS document (an <fps> element at the top).
bool looksLikeFps(const std::string &bytes);

// The items of the document; false with one line (GBK) when it is no FPS
// document that can be read.
bool readFps(const std::string &bytes, const std::string &shown, std::vector<FpsItem> *items,
             std::string *problem);

} // namespace selfcheck

#endif
