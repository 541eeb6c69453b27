/*
 * Writes texts, marks and raw bytes to a stdio stream or onto the end of a caller's string,
 * whichever the constructor was given, with utf8_ choosing the encoding of texts and marks.
 */
#include "console.h"

#include "text.h"

namespace selfcheck {

Console::Console(FILE *stream, bool utf8) : stream_(stream), utf8_(utf8)
{
}

Console::Console(std::string *sink, bool utf8) : sink_(sink), utf8_(utf8)
{
}

void Console::write(const char *bytes, size_t size)
{
    if (sink_ != nullptr) {
        sink_->append(bytes, size);
    } else {
        fwrite(bytes, 1, size, stream_);
    }
}

void Console::text(const std::string &gbk)
{
    if (!utf8_) {
        write(gbk.data(), gbk.size());
        return;
    }
    std::string converted;
    if (!gbkToUtf8(gbk, &converted)) {
        // The checker's own texts always convert; a stray byte is shown.
        converted.clear();
        gbkToUtf8(visibleGbk(gbk), &converted);
    }
    write(converted.data(), converted.size());
}

void Console::mark(bool passed)
{
    if (utf8_) {
        write(passed ? "\xE2\x9C\x93" : "\xE2\x9C\x97", 3);
    } else {
        write(passed ? "\xA1\xCC" : "\xA1\xC1", 2); // √ and × in GBK
    }
}

void Console::raw(const std::string &bytes)
{
    write(bytes.data(), bytes.size());
}

void Console::flush()
{
    // With a string sink there is no stream, and fflush on a null pointer would flush every open
    // output stream.
    if (stream_ != nullptr) {
        fflush(stream_);
    }
}

} // namespace selfcheck
