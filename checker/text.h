// Text as the programs write it (GBK bytes) and as a terminal or a tool
// reads it (UTF-8), and the GBK character boundaries that columns count.
#ifndef SELFCHECK_TEXT_H
#define SELFCHECK_TEXT_H

#include <string>
#include <vector>

namespace selfcheck {

// The length in bytes of the GBK character that starts at text[at]: 2 for a
// lead byte (0x81 to 0xFE) followed by a trail byte (0x40 to 0xFE but 0x7F),
// otherwise 1.
size_t gbkCharLength(const std::string &text, size_t at);

// Converts between GBK and UTF-8. Returns false (and leaves *out partly
// filled) when the text has a sequence the source encoding does not know.
bool gbkToUtf8(const std::string &gbk, std::string *out);
bool utf8ToGbk(const std::string &utf8, std::string *out);
// The same as a value: the text converted, or the text unchanged when it
// does not convert (a teacher's file saved as GBK is then shown as it is).
std::string gbkOf(const std::string &utf8);
std::string utf8Of(const std::string &gbk);

// True for well-formed UTF-8 that has at least one character beyond ASCII.
bool isMultibyteUtf8(const std::string &text);

// GBK text made readable: the result is GBK again, with every byte that
// does not decode shown as \xNN, tabs as \t, CRs as \r, other control bytes
// in hex, a newline as \n at the line's end, and a space at a line's end as
// a middle dot.
std::string visibleGbk(const std::string &gbk);

// The same for text that is UTF-8 (a program built without the GBK
// execution charset): decoded as UTF-8, the result is GBK.
std::string visibleUtf8(const std::string &utf8);

// Text already in the terminal's encoding (a compiler's message, a name)
// made safe to show there: every control byte but a newline and a tab, DEL
// and the C1 controls as UTF-8 writes them (C2 80 to C2 9F) become \xNN, so
// that no escape sequence reaches the terminal. With newlines false, a
// newline is shown as \x0A too.
std::string visibleControls(const std::string &text, bool newlines = true);

// True when text ends with suffix (given in lower case), letters compared
// without regard to case: "A.CPP" ends with ".cpp".
bool endsWithNoCase(const std::string &text, const char *suffix);

// Bytes as hexadecimal pairs separated by spaces.
std::string hexBytes(const std::string &bytes);

// The text without the spaces, tabs and CRs at its ends, and its words
// between them: how a line of a teacher's files is read.
std::string trimmed(const std::string &text);
std::vector<std::string> words(const std::string &text);

// A name a teacher's file gives (an exercise, a case, a file, a judge):
// 1 to `most` letters, digits, '_', '-' and '.', so that it is safe as a
// file name on every system and in a report.
bool isPlainName(const std::string &name, size_t most);

// The text with & < > " ' written as HTML's entities: safe in a page's
// text and in a quoted attribute.
std::string escapeHtml(const std::string &text);

} // namespace selfcheck

#endif
