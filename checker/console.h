// The checker's own output. Its texts are GBK bytes; a Linux terminal
// whose locale is UTF-8 gets them converted, with the marks ✓ and ✗, and
// everything else (a Windows console set to code page 936, a GBK locale)
// gets GBK with the marks √ and ×, which GBK has.
#ifndef SELFCHECK_CONSOLE_H
#define SELFCHECK_CONSOLE_H

#include <cstdio>
#include <string>

namespace selfcheck {

class Console {
  public:
    Console(FILE *stream, bool utf8);
    // Into a string instead of a stream (the class check's page).
    Console(std::string *sink, bool utf8);

    void text(const std::string &gbk);
    void mark(bool passed);
    // Bytes written unchanged: the compiler's messages are already in the
    // terminal's encoding.
    void raw(const std::string &bytes);
    void flush();

  private:
    void write(const char *bytes, size_t size);

    FILE *stream_ = nullptr;
    std::string *sink_ = nullptr;
    bool utf8_;
};

} // namespace selfcheck

#endif
