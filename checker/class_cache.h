// The class check's cache: after one student's fix the same command checks
// only what changed. A program's report is kept under a key made of the
// SHA-256 of everything its result depends on: the source's bytes, the
// exercise's name, the checker's own program (whose built-in cases it
// holds), the teacher's case and exercise files, the compilers (g++ and
// gcc as found on PATH: their file, size and time) and the limits (the
// time limit, the sandbox switched off or not). A report whose check
// failed itself or ran out of time is not kept (the machine may have been
// busy). The cache is the user's (XDG_CACHE_HOME or ~/.cache, on Windows
// LOCALAPPDATA, then selfcheck/class), never inside the class folder;
// --fresh leaves it unread. An entry not used for 30 days is removed when
// a class check starts.
#ifndef SELFCHECK_CLASS_CACHE_H
#define SELFCHECK_CLASS_CACHE_H

#include "class_mode.h"

#include <string>

namespace selfcheck {

// The SHA-256 of the bytes, as 64 hexadecimal digits.
std::string sha256Hex(const std::string &bytes);

class ClassCache {
  public:
    // classFolder: the class's; cases, exercises: the teacher's folders
    // ("" for none); timeLimit: a case's seconds. Not enabled: never used.
    ClassCache(bool enabled, const std::string &classFolder, const std::string &cases,
               const std::string &exercises, int timeLimit);
    // False when there is no usable cache folder.
    bool usable() const
    {
        return !folder_.empty();
    }
    // The submission's report from the cache (its rows set already).
    bool load(Submission *submission) const;
    void store(const Submission &submission) const;

  private:
    std::string key(const Submission &submission) const;
    std::string folder_;
    std::string common_; // what every key holds besides the source
};

} // namespace selfcheck

#endif
