#include "text.h"

#include <cstdio>
#include <cstring>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#include <map>
#endif

namespace selfcheck {

namespace {

#ifdef _WIN32

const UINT gbkCodePage = 936;

bool toWide(UINT codePage, const std::string &text, std::wstring *wide)
{
    wide->clear();
    if (text.empty()) {
        return true;
    }
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide->resize(static_cast<size_t>(length));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide->data(), length);
    return true;
}

bool fromWide(UINT codePage, const std::wstring &wide, std::string *out)
{
    out->clear();
    if (wide.empty()) {
        return true;
    }
    BOOL lost = FALSE;
    int size = static_cast<int>(wide.size());
    BOOL *lostFlag = codePage == CP_UTF8 ? nullptr : &lost;
    int length = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, lostFlag);
    if (length <= 0 || lost) {
        return false;
    }
    out->resize(static_cast<size_t>(length));
    WideCharToMultiByte(codePage, 0, wide.data(), size, out->data(), length, nullptr, nullptr);
    return true;
}

bool convert(UINT from, UINT to, const std::string &text, std::string *out)
{
    std::wstring wide;
    return toWide(from, text, &wide) && fromWide(to, wide, out);
}

#else

// A converter for each direction, opened once: a long output is decoded
// one character at a time.
bool convert(const char *from, const char *to, const std::string &text, std::string *out)
{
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

#endif

bool isLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool isTrail(unsigned char c)
{
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// A space is shown as a middle dot (GBK A1 A4) when only spaces follow it
// up to the line's end.
bool spaceEndsLine(const std::string &text, size_t at)
{
    size_t end = text.find_first_not_of(' ', at);
    return end == std::string::npos || text[end] == '\n' || text[end] == '\r';
}

void appendHex(std::string *out, unsigned char c)
{
    char hex[8];
    snprintf(hex, sizeof hex, "\\x%02X", c);
    *out += hex;
}

// Shows the single-byte characters of either encoding; returns false for a
// byte of 0x80 or above, which the caller decodes.
bool appendPlain(const std::string &text, size_t at, std::string *out)
{
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == '\n') {
        *out += "\\n\n";
    } else if (c == '\t') {
        *out += "\\t";
    } else if (c == '\r') {
        *out += "\\r";
    } else if (c == ' ') {
        *out += spaceEndsLine(text, at) ? "\xA1\xA4" : " ";
    } else if (c < 0x20 || c == 0x7F) {
        appendHex(out, c);
    } else if (c < 0x80) {
        *out += static_cast<char>(c);
    } else {
        return false;
    }
    return true;
}

size_t utf8Length(const std::string &text, size_t at)
{
    unsigned char c = static_cast<unsigned char>(text[at]);
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (length == 0 || at + length > text.size() || c > 0xF4) {
        return 0;
    }
    for (size_t i = 1; i < length; i++) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

} // namespace

size_t gbkCharLength(const std::string &text, size_t at)
{
    if (at + 1 < text.size() && isLead(static_cast<unsigned char>(text[at])) &&
        isTrail(static_cast<unsigned char>(text[at + 1]))) {
        return 2;
    }
    return 1;
}

#ifdef _WIN32
bool gbkToUtf8(const std::string &gbk, std::string *out)
{
    return convert(gbkCodePage, CP_UTF8, gbk, out);
}

bool utf8ToGbk(const std::string &utf8, std::string *out)
{
    return convert(CP_UTF8, gbkCodePage, utf8, out);
}
#else
bool gbkToUtf8(const std::string &gbk, std::string *out)
{
    return convert("GBK", "UTF-8", gbk, out);
}

bool utf8ToGbk(const std::string &utf8, std::string *out)
{
    return convert("UTF-8", "GBK", utf8, out);
}
#endif

std::string gbkOf(const std::string &utf8)
{
    std::string gbk;
    return utf8ToGbk(utf8, &gbk) ? gbk : utf8;
}

std::string utf8Of(const std::string &gbk)
{
    std::string utf8;
    return gbkToUtf8(gbk, &utf8) ? utf8 : gbk;
}

bool isMultibyteUtf8(const std::string &text)
{
    bool multibyte = false;
    size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            at++;
            continue;
        }
        size_t length = utf8Length(text, at);
        if (length == 0) {
            return false;
        }
        multibyte = true;
        at += length;
    }
    return multibyte;
}

std::string visibleGbk(const std::string &gbk)
{
    std::string out;
    size_t at = 0;
    while (at < gbk.size()) {
        if (appendPlain(gbk, at, &out)) {
            at++;
            continue;
        }
        std::string pair = gbk.substr(at, gbkCharLength(gbk, at));
        std::string decoded;
        if (pair.size() == 2 && gbkToUtf8(pair, &decoded)) {
            out += pair;
            at += 2;
        } else {
            appendHex(&out, static_cast<unsigned char>(gbk[at]));
            at++;
        }
    }
    return out;
}

std::string visibleUtf8(const std::string &utf8)
{
    std::string out;
    size_t at = 0;
    while (at < utf8.size()) {
        if (appendPlain(utf8, at, &out)) {
            at++;
            continue;
        }
        size_t length = utf8Length(utf8, at);
        std::string gbk;
        if (length > 0 && utf8ToGbk(utf8.substr(at, length), &gbk)) {
            out += gbk;
            at += length;
        } else {
            appendHex(&out, static_cast<unsigned char>(utf8[at]));
            at++;
        }
    }
    return out;
}

std::string visibleControls(const std::string &text, bool newlines)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); at++) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        unsigned char next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            appendHex(&out, c);
            appendHex(&out, next);
            at++;
        } else if ((c < 0x20 && c != '\t' && !(c == '\n' && newlines)) || c == 0x7F) {
            appendHex(&out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string hexBytes(const std::string &bytes)
{
    std::string out;
    for (char c : bytes) {
        char hex[4];
        snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
        if (!out.empty()) {
            out += ' ';
        }
        out += hex;
    }
    return out;
}

bool endsWithNoCase(const std::string &text, const char *suffix)
{
    size_t length = strlen(suffix);
    if (text.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; i++) {
        char c = text[text.size() - length + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

std::string trimmed(const std::string &text)
{
    size_t start = text.find_first_not_of(" \t\r");
    size_t end = text.find_last_not_of(" \t\r");
    return start == std::string::npos ? "" : text.substr(start, end - start + 1);
}

std::vector<std::string> words(const std::string &text)
{
    std::vector<std::string> list;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \t\r", at)) != std::string::npos) {
        size_t end = text.find_first_of(" \t\r", at);
        list.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return list;
}

} // namespace selfcheck
