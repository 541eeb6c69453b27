#include "console.h"

#include "text.h"

#ifndef _WIN32
#include <clocale>
#include <langinfo.h>
#endif

#include <cstring>

namespace selfcheck {

Console::Console(FILE *stream, bool utf8) : stream_(stream), utf8_(utf8)
{
}

bool Console::localeIsUtf8()
{
#ifdef _WIN32
    return false;
#else
    if (setlocale(LC_CTYPE, "") == nullptr) {
        return false;
    }
    bool utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    setlocale(LC_CTYPE, "C");
    return utf8;
#endif
}

void Console::text(const std::string &gbk)
{
    if (!utf8_) {
        fwrite(gbk.data(), 1, gbk.size(), stream_);
        return;
    }
    std::string converted;
    if (!gbkToUtf8(gbk, &converted)) {
        // The checker's own texts always convert; a stray byte is shown.
        converted.clear();
        gbkToUtf8(visibleGbk(gbk), &converted);
    }
    fwrite(converted.data(), 1, converted.size(), stream_);
}

void Console::mark(bool passed)
{
    if (utf8_) {
        fputs(passed ? "\xE2\x9C\x93" : "\xE2\x9C\x97", stream_);
    } else {
        fputs(passed ? "\xA1\xCC" : "\xA1\xC1", stream_); // √ and × in GBK
    }
}

void Console::raw(const std::string &bytes)
{
    fwrite(bytes.data(), 1, bytes.size(), stream_);
}

void Console::flush()
{
    fflush(stream_);
}

} // namespace selfcheck
