// Copies a UTF-8 C++ source with every non-ASCII character of its narrow
// string and character literals written as the GBK bytes of that character,
// in octal escapes, so that a compiler without a GBK execution charset
// (emscripten's Clang) stores the same bytes as g++ -fexec-charset=GBK.
//
//   gbk_literals SOURCE_ROOT OUTPUT_ROOT FILE...
//
// copies each SOURCE_ROOT/FILE to OUTPUT_ROOT/FILE (FILE is relative, such
// as loops/month_grid.cpp). Comments pass through unchanged. A character
// that GBK lacks, non-ASCII text outside literals and comments, a prefixed
// or raw literal with non-ASCII text, or bytes that are not UTF-8 stop the
// copy with a message that names the file, line and column.
//
// Octal escapes are always three digits long, so a digit that follows one
// can never become part of it (a hex escape would take it in).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <string>
#include <sys/stat.h>

namespace {

struct Position {
    int line = 1;
    int column = 1;
};

class Translator {
  public:
    Translator(const std::string &name, const std::string &text)
        : file(name), in(text), gbk(iconv_open("GBK", "UTF-8"))
    {
    }
    ~Translator()
    {
        if (gbk != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(gbk);
        }
    }
    Translator(const Translator &) = delete;
    Translator &operator=(const Translator &) = delete;

    // The translated text, or false with the reason in error.
    bool run(std::string &result, std::string &error);

  private:
    std::string file;
    const std::string &in;
    size_t at = 0;
    Position where;
    std::string out;
    std::string problem;
    iconv_t gbk;

    bool failed() const
    {
        return !problem.empty();
    }
    void fail(const Position &place, const std::string &what)
    {
        if (problem.empty()) {
            problem = file + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) +
                      ": " + what;
        }
    }
    bool atEnd() const
    {
        return at >= in.size();
    }
    unsigned char peek(size_t ahead = 0) const
    {
        return at + ahead < in.size() ? static_cast<unsigned char>(in[at + ahead]) : 0;
    }
    // Copies one byte unchanged.
    void copy()
    {
        unsigned char c = peek();
        out += static_cast<char>(c);
        at++;
        if (c == '\n') {
            where.line++;
            where.column = 1;
        } else if (c < 0x80 || c >= 0xC0) {
            where.column++; // columns count characters, not bytes
        }
    }
    size_t utf8Length() const;
    void copyCharacter(const char *what);
    void escapeCharacter();
    void lineComment();
    void blockComment();
    void literal(char quote, bool plain);
    void rawLiteral();
    void code();
};

bool isIdentifierByte(unsigned char c)
{
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The length of the UTF-8 sequence at hand, or 0 when it is not one.
size_t Translator::utf8Length() const
{
    unsigned char c = peek();
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (c >= 0xF5 || at + length > in.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; i++) {
        if ((peek(i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((c == 0xE0 && peek(1) < 0xA0) || (c == 0xED && peek(1) >= 0xA0) ||
        (c == 0xF0 && peek(1) < 0x90) || (c == 0xF4 && peek(1) >= 0x90)) {
        return 0;
    }
    return length;
}

// A non-ASCII character where it may stay as it is (a comment).
void Translator::copyCharacter(const char *what)
{
    size_t length = utf8Length();
    if (length == 0) {
        fail(where, std::string("a byte that is not UTF-8 in ") + what);
        return;
    }
    for (size_t i = 0; i < length; i++) {
        copy();
    }
}

// A non-ASCII character of a literal, written as its GBK bytes.
void Translator::escapeCharacter()
{
    size_t length = utf8Length();
    if (length == 0) {
        fail(where, "a byte that is not UTF-8 in a literal");
        return;
    }
    std::string character = in.substr(at, length);
    char converted[8];
    char *inPointer = character.data();
    size_t inLeft = character.size();
    char *outPointer = converted;
    size_t outLeft = sizeof converted;
    iconv(gbk, nullptr, nullptr, nullptr, nullptr);
    if (gbk == reinterpret_cast<iconv_t>(-1) ||
        iconv(gbk, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1) ||
        iconv(gbk, nullptr, nullptr, &outPointer, &outLeft) == static_cast<size_t>(-1) ||
        inLeft != 0) {
        fail(where, "\"" + character + "\" has no GBK encoding");
        return;
    }
    for (char *p = converted; p < outPointer; p++) {
        char escape[8];
        snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(*p));
        out += escape;
    }
    at += length;
    where.column++;
}

void Translator::lineComment()
{
    while (!atEnd() && peek() != '\n' && !failed()) {
        if (peek() == '\\' && peek(1) == '\n') {
            copy(); // a backslash at the end of the line continues the comment
            copy();
        } else if (peek() >= 0x80) {
            copyCharacter("a comment");
        } else {
            copy();
        }
    }
}

void Translator::blockComment()
{
    Position start = where;
    copy();
    copy();
    while (!(peek() == '*' && peek(1) == '/') && !failed()) {
        if (atEnd()) {
            fail(start, "a comment that never ends");
            return;
        }
        if (peek() >= 0x80) {
            copyCharacter("a comment");
        } else {
            copy();
        }
    }
    copy();
    copy();
}

// A string or character literal from its opening quote. Only a plain one
// (no u8, u, U or L prefix) is stored in the execution charset.
void Translator::literal(char quote, bool plain)
{
    Position start = where;
    copy();
    while (!failed()) {
        unsigned char c = peek();
        if (atEnd() || c == '\n') {
            fail(start, "a literal that does not end on its line");
            return;
        }
        if (c == static_cast<unsigned char>(quote)) {
            copy();
            return;
        }
        if (c == '\\') {
            copy();
            if (peek() >= 0x80) {
                fail(where, "an escape of a non-ASCII character");
                return;
            }
            copy(); // the escaped character: an escaped quote ends nothing
        } else if (c >= 0x80) {
            if (!plain) {
                fail(where, "non-ASCII text in a prefixed literal, which is not stored as GBK");
                return;
            }
            escapeCharacter();
        } else {
            copy();
        }
    }
}

// R"delimiter( ... )delimiter": escapes mean nothing inside, so non-ASCII
// text cannot be written as bytes there.
void Translator::rawLiteral()
{
    Position start = where;
    copy();
    std::string delimiter;
    while (!atEnd() && peek() != '(') {
        delimiter += static_cast<char>(peek());
        copy();
    }
    std::string end = ")" + delimiter + "\"";
    while (!failed()) {
        if (atEnd()) {
            fail(start, "a raw literal that never ends");
            return;
        }
        if (in.compare(at, end.size(), end) == 0) {
            for (size_t i = 0; i < end.size(); i++) {
                copy();
            }
            return;
        }
        if (peek() >= 0x80) {
            fail(where, "non-ASCII text in a raw literal, which cannot hold escapes");
            return;
        }
        copy();
    }
}

void Translator::code()
{
    while (!atEnd() && !failed()) {
        unsigned char c = peek();
        if (c == '/' && peek(1) == '/') {
            lineComment();
        } else if (c == '/' && peek(1) == '*') {
            blockComment();
        } else if (c == '"' || c == '\'') {
            literal(static_cast<char>(c), true);
        } else if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
            // A number, whose digit separators (1'000) are no quotes.
            while (isIdentifierByte(peek()) || peek() == '.' || peek() == '\'' ||
                   ((peek() == '+' || peek() == '-') &&
                    strchr("eEpP", static_cast<char>(in[at - 1])) != nullptr)) {
                copy();
            }
        } else if (isIdentifierByte(c)) {
            std::string word;
            while (isIdentifierByte(peek())) {
                word += static_cast<char>(peek());
                copy();
            }
            bool prefix = word == "u8" || word == "u" || word == "U" || word == "L";
            bool rawPrefix =
                word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
            if (rawPrefix && peek() == '"') {
                rawLiteral();
            } else if (prefix && (peek() == '"' || peek() == '\'')) {
                literal(static_cast<char>(peek()), false);
            }
        } else if (c >= 0x80) {
            fail(where, "non-ASCII text outside a string literal or a comment");
        } else {
            copy();
        }
    }
}

bool Translator::run(std::string &result, std::string &error)
{
    code();
    if (failed()) {
        error = problem;
        return false;
    }
    result = out;
    return true;
}

bool readFile(const std::string &path, std::string &text)
{
    FILE *fp = fopen(path.c_str(), "rb");
    if (fp == nullptr) {
        return false;
    }
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, fp)) > 0) {
        text.append(buffer, got);
    }
    bool ok = ferror(fp) == 0;
    fclose(fp);
    return ok;
}

// Writes path, making its folders; leaves an unchanged file alone so that
// what is compiled from it is not built again.
bool writeFile(const std::string &path, const std::string &text)
{
    std::string old;
    if (readFile(path, old) && old == text) {
        return true;
    }
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    FILE *fp = fopen(path.c_str(), "wb");
    if (fp == nullptr) {
        return false;
    }
    fwrite(text.data(), 1, text.size(), fp);
    bool ok = ferror(fp) == 0;
    return fclose(fp) == 0 && ok;
}

} // namespace

// The translation of one file's text; false with the reason in error.
bool translateToGbkLiterals(const std::string &name, const std::string &text, std::string &result,
                            std::string &error)
{
    Translator translator(name, text);
    return translator.run(result, error);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: gbk_literals SOURCE_ROOT OUTPUT_ROOT FILE...\n");
        return 2;
    }
    std::string sourceRoot = argv[1];
    std::string outputRoot = argv[2];
    for (int i = 3; i < argc; i++) {
        std::string name = argv[i];
        std::string text;
        if (!readFile(sourceRoot + "/" + name, text)) {
            fprintf(stderr, "gbk_literals: cannot read %s/%s\n", sourceRoot.c_str(), name.c_str());
            return 1;
        }
        std::string result;
        std::string error;
        if (!translateToGbkLiterals(name, text, result, error)) {
            fprintf(stderr, "gbk_literals: %s\n", error.c_str());
            return 1;
        }
        if (!writeFile(outputRoot + "/" + name, result)) {
            fprintf(stderr, "gbk_literals: cannot write %s/%s\n", outputRoot.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
