/*
 * Converts text between GBK and UTF-8, makes invisible or undecodable bytes visible for reports,
 * and holds small helpers for splitting, checking and escaping strings. The conversions go through
 * convertText; gbkOf and utf8Of add a fallback to the unchanged input. visibleGbk and visibleUtf8
 * share one loop shape: appendPlain deals with bytes below 0x80, and what it declines is decoded
 * as one character or shown as a hex escape. Both return GBK, whichever encoding they read.
 */
#include "text.h"

#include "platform.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace selfcheck {

namespace {

bool isLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

// The range overlaps ASCII, so a byte such as 0x5C may be the second half of a character. GBK text
// has to be stepped through from its start, as visibleGbk does.
bool isTrail(unsigned char c)
{
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// A space is shown as a middle dot (GBK A1 A4) when only spaces follow it
// up to the line's end.
bool spaceEndsLine(const std::string &text, size_t at)
{
    // Carriage return counts as a line end too, so spaces before CR LF are marked. A tab after the
    // spaces does not: they then stay plain.
    size_t end = text.find_first_not_of(' ', at);
    return end == std::string::npos || text[end] == '\n' || text[end] == '\r';
}

void appendHex(std::string *out, unsigned char c)
{
    // Takes an unsigned char so that high bytes print as two digits: 0xC4 gives \xC4. That is four
    // characters and the terminator, which the buffer holds.
    char hex[8];
    snprintf(hex, sizeof hex, "\\x%02X", c);
    *out += hex;
}

// Shows the single-byte characters of either encoding; returns false for a
// byte of 0x80 or above, which the caller decodes.
bool appendPlain(const std::string &text, size_t at, std::string *out)
{
    unsigned char c = static_cast<unsigned char>(text[at]);
    // Written as a backslash and an n followed by a real newline, so the shown text keeps its line
    // structure.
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

// The length of the character starting at `at`, or 0 if none starts there or it is cut short.
size_t utf8Length(const std::string &text, size_t at)
{
    unsigned char c = static_cast<unsigned char>(text[at]);
    // The test for three bytes has no upper bound, so 0xF5 and above get 3 here and are turned
    // away by the c > 0xF4 test below. Continuation bytes, 0xC0 and 0xC1 get 0.
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (length == 0 || at + length > text.size() || c > 0xF4) {
        return 0;
    }
    for (size_t i = 1; i < length; i++) {
        // Continuation bytes have the top bits 10, which the mask 0xC0 isolates.
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

} // namespace

// Checks byte ranges, not whether the pair is an assigned character; visibleGbk asks the
// conversion for that. A lead byte at the end of the text counts as 1.
size_t gbkCharLength(const std::string &text, size_t at)
{
    if (at + 1 < text.size() && isLead(static_cast<unsigned char>(text[at])) &&
        isTrail(static_cast<unsigned char>(text[at + 1]))) {
        return 2;
    }
    return 1;
}

bool gbkToUtf8(const std::string &gbk, std::string *out)
{
    return convertText(Charset::gbk, Charset::utf8, gbk, out);
}

bool utf8ToGbk(const std::string &utf8, std::string *out)
{
    return convertText(Charset::utf8, Charset::gbk, utf8, out);
}

// On failure the input comes back unchanged, so a message still shows something.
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

// False for pure ASCII as well as for malformed text: ASCII bytes are the same in both encodings
// and tell nothing about which one was used.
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
            // Escapes one byte and looks at the next afresh, so a stray lead byte does not swallow
            // what follows: C4 0A is shown as \xC4 and then as an ordinary newline.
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
            // If a whole character is refused by the conversion, its first byte is escaped here
            // and its continuation bytes follow one by one, since utf8Length gives 0 for them.
            appendHex(&out, static_cast<unsigned char>(utf8[at]));
            at++;
        }
    }
    return out;
}

// Leaves printable text and tabs as they are and keeps its encoding, unlike the two functions
// above. With `newlines` false a newline becomes \x0A.
std::string visibleControls(const std::string &text, bool newlines)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); at++) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        // Zero stands for the end of the text; it lies outside the range tested below.
        unsigned char next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        // C2 80 to C2 9F are the UTF-8 forms of the control characters U+0080 to U+009F. Both
        // bytes are escaped, and the extra step skips the second.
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

// The form that a hex block of a case file accepts: the bytes of "e", NUL and newline give "65 00
// 0A".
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

// Only the letters of `text` are lowered, so the suffix must be given in lower case: "A.TXT"
// matches ".txt" but not ".TXT".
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

// Newlines are not stripped; parseCaseFile passes single lines.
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
        // After the last word this is npos, and the next search from there finds nothing, which
        // ends the loop.
        at = end;
    }
    return list;
}

// The limit counts bytes, which here equals characters, as anything outside ASCII is refused.
bool isPlainName(const std::string &name, size_t most)
{
    if (name.empty() || name.size() > most) {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Quotes are replaced too, so the result also fits inside an attribute value. The replaced
// characters lie below 0x40, the lowest GBK trail byte, so going byte by byte does not split a GBK
// pair.
std::string escapeHtml(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace selfcheck
