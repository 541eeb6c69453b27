// Similar submissions in a class: for each exercise, the pairs of
// students whose sources are alike, with the passages they share.
//
// The comparison is Debian's similarity-tester (sim_c): it compares the
// token streams of C sources, so that renamed variables, another layout
// and reordered functions still match. Each source is first converted to
// UTF-8 (a GBK source and its UTF-8 copy compare alike) and copied into the
// checker's own work folder under a name of the checker's (s0.cpp, ...);
// then whatever it shares with the course's own example (found beside the
// checker's project) or with the teacher's skeleton (--base DIR: DIR/NAME.cpp,
// or the sources of DIR/NAME/) is blanked out, line by line, so that the
// students who start from them are not flagged for it. A pair is reported
// when one of the two consists for kSimilarPercent % or more of material of
// the other, in runs of at least kSimilarRun tokens. sim_c runs with
// bounded time and output; where it is absent (selfcheck.exe on Windows)
// nothing is compared, and the reports say so.
#ifndef SELFCHECK_SIMILARITY_H
#define SELFCHECK_SIMILARITY_H

#include "class_mode.h"

#include <string>
#include <vector>

namespace selfcheck {

inline constexpr int kSimilarPercent = 50;
inline constexpr int kSimilarRun = 16;

struct SharedPassage {
    int firstA = 0, lastA = 0, firstB = 0, lastB = 0; // lines, from 1
    std::string textA, textB;                         // UTF-8, cut
};

struct SimilarPair {
    std::string program;
    size_t a = 0, b = 0; // the students
    int percent = 0;
    std::vector<SharedPassage> passages;
};

struct Similarity {
    bool computed = false;
    std::string why;                // why not (UTF-8)
    std::vector<std::string> bases; // what was left out, per exercise (UTF-8)
    std::vector<SimilarPair> pairs;
};

// Compares the sources of each exercise of programs; project: the course's
// folder (its examples are left out), base: the teacher's skeletons ("" for
// none); work: a folder of the checker's own.
Similarity findSimilar(const std::vector<Student> &students,
                       const std::vector<std::string> &programs, const std::string &project,
                       const std::string &base, const std::string &work);

// class-similarity.csv (UTF-8 with a BOM) and the page's section.
std::string similarityCsv(const Similarity &similarity, const std::vector<Student> &students);
std::string similarityHtml(const Similarity &similarity, const std::vector<Student> &students);

} // namespace selfcheck

#endif
