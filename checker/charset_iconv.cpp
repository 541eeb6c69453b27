// The charsets through iconv: on Linux glibc's, and in the browser page the
// page's own (web/page_iconv.h), whose GBK table it shares with the page's
// terminal. Windows converts through its code pages (platform.cpp).
#include "platform.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <string>
#include <vector>

namespace selfcheck {

namespace {

const char *charsetName(Charset charset)
{
    return charset == Charset::gbk ? "GBK" : "UTF-8";
}

} // namespace

// A converter for each direction, opened once: a long output is decoded
// one character at a time.
bool convertText(Charset fromCharset, Charset toCharset, const std::string &text, std::string *out)
{
    const char *from = charsetName(fromCharset);
    const char *to = charsetName(toCharset);
    // Closed again when the program ends.
    struct Converters {
        std::map<std::string, iconv_t> open;
        ~Converters()
        {
            for (auto &[key, converter] : open) {
                if (converter != reinterpret_cast<iconv_t>(-1)) {
                    iconv_close(converter);
                }
            }
        }
    };
    // One set for each thread: the class check converts on many threads at
    // once, and an iconv_t holds the state of its conversion.
    thread_local Converters converters;
    std::string key = std::string(from) + ">" + to;
    auto found = converters.open.find(key);
    if (found == converters.open.end()) {
        found = converters.open.emplace(key, iconv_open(to, from)).first;
    }
    iconv_t converter = found->second;
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    out->clear();
    std::vector<char> input(text.begin(), text.end());
    char *inPointer = input.data();
    size_t inLeft = input.size();
    bool ok = true;
    while (inLeft > 0) {
        char buffer[4096];
        char *outPointer = buffer;
        size_t outLeft = sizeof buffer;
        size_t done = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
        out->append(buffer, static_cast<size_t>(outPointer - buffer));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    return ok;
}

} // namespace selfcheck
