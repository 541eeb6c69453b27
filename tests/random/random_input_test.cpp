// Every program that reads the console, run on a few hundred generated
// inputs each: random bytes, NUL bytes, numbers at and past the int range,
// stray signs and points, leading zeros, 10 000-byte tokens and lines, GBK
// characters and half characters, and valid input cut short after each
// value. Every run must end by itself with status 0, leave no file and write
// nothing on standard error (no sanitizer report). Its output is compared
// with an independent model of the program: exactly wherever the model can
// tell what the program prints, by its shape where the program's choice is
// left open (a float amount in an unusual notation, the quotient of the
// smallest int by -1).
//
// The seeds are fixed, so a failure comes back on every run; it names the
// input, which belongs in the program's own table as a regression row.
#include "harness/harness.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// ---- The console as the programs read it --------------------------------

bool isBlank(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Standard input with the readers of common/console_input.h and scanf's
// " %c", modelled on their documented behaviour.
class Console {
  public:
    explicit Console(const std::string &bytes) : text(bytes)
    {
    }

    bool atEnd() const
    {
        return position >= text.size();
    }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(peek())) {
            position++;
        }
    }

    // readInt: 1 and the number, or 0 (no digit, or outside the int range).
    bool readInt(int &value)
    {
        return readNumber(value) == 1;
    }

    // readInt's own result: 1 and the number; 0 when no digit was typed; 2
    // and INT_MAX or INT_MIN by the sign for a number outside the int range.
    int readNumber(int &value)
    {
        skipBlanks();
        bool negative = false;
        if (!atEnd() && (peek() == '+' || peek() == '-')) {
            negative = peek() == '-';
            position++;
        }
        if (atEnd() || !isDigit(peek())) {
            return 0;
        }
        long long magnitude = 0;
        bool tooLarge = false;
        while (!atEnd() && isDigit(peek())) {
            magnitude = magnitude * 10 + (peek() - '0');
            if (magnitude > 2147483648LL) {
                tooLarge = true;
                magnitude = 2147483648LL;
            }
            position++;
        }
        long long number = negative ? -magnitude : magnitude;
        if (tooLarge || number > INT_MAX || number < INT_MIN) {
            value = negative ? INT_MIN : INT_MAX;
            return 2;
        }
        value = static_cast<int>(number);
        return 1;
    }

    // readWord: the whole word (empty with false at the end of input).
    bool readWord(std::string &word)
    {
        skipBlanks();
        if (atEnd()) {
            return false;
        }
        word.clear();
        while (!atEnd() && !isBlank(peek())) {
            word += text[position++];
        }
        return true;
    }

    // " %c": the first byte that is not blank, or -1.
    int readChar()
    {
        skipBlanks();
        return atEnd() ? -1 : static_cast<unsigned char>(text[position++]);
    }

    // fgets(line, size, stdin): up to size - 1 bytes, through the newline.
    std::string readLine(size_t size)
    {
        std::string line;
        while (!atEnd() && line.size() < size - 1) {
            char c = text[position++];
            line += c;
            if (c == '\n') {
                break;
            }
        }
        return line;
    }

    std::string rest() const
    {
        return atEnd() ? std::string() : text.substr(position);
    }

  private:
    int peek() const
    {
        return static_cast<unsigned char>(text[position]);
    }
    static bool isDigit(int c)
    {
        return c >= '0' && c <= '9';
    }

    std::string text;
    size_t position = 0;
};

__attribute__((format(printf, 1, 2))) std::string format(const char *pattern, ...)
{
    char buffer[256];
    va_list values;
    va_start(values, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, values);
    va_end(values);
    return buffer;
}

// What a run must print: exactly `text`, or, when `check` is set, any
// output that it accepts (the program's choice is open there).
struct Expected {
    std::string text;
    std::function<bool(const std::string &)> check;
    std::string what; // said when `check` refuses the output
};

Expected exactly(std::string text)
{
    return {std::move(text), nullptr, ""};
}

bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// ---- Models, one per program --------------------------------------------

const std::string badNumber = "输入错误！\n";

Expected letterGrade(const std::string &input)
{
    Console in(input);
    std::string out = "请输入成绩（0-100）：";
    int score = 0;
    if (!in.readInt(score) || score < 0 || score > 100) {
        return exactly(out + "成绩输入错误！\n");
    }
    const char *grades[] = {"E", "E", "E", "E", "E", "E", "D", "C", "B", "A", "A"};
    return exactly(out + "等级：" + grades[score / 10] + "\n");
}

Expected signCheck(const std::string &input)
{
    Console in(input);
    std::string out = "请输入一个整数：";
    int num = 0;
    if (!in.readInt(num)) {
        return exactly(out + badNumber);
    }
    if (num > 0) {
        return exactly(out + format("%d是正数\n", num));
    }
    if (num < 0) {
        return exactly(out + format("%d是负数\n", num));
    }
    return exactly(out + "输入的数是0\n");
}

bool leap(long long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(long long year, long long month)
{
    const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// Leap years from 1 to year - 1 (year >= 1).
long long leapsBefore(long long year)
{
    long long y = year - 1;
    return y / 4 - y / 100 + y / 400;
}

const std::string gridHeader = "  日  一  二  三  四  五  六\n";

Expected monthGrid(const std::string &input)
{
    Console in(input);
    std::string out = "请输入年份和月份（用空格分隔）：";
    int year = 0;
    int month = 0;
    if (!in.readInt(year) || !in.readInt(month)) {
        return exactly(out + badNumber);
    }
    long long total = 0;
    if (year > 2000) {
        total = 365LL * (year - 2000) + leapsBefore(year) - leapsBefore(2000);
    }
    for (long long m = 1; m < month && m <= 12; m++) {
        total += daysIn(year, m);
    }
    int firstDay = static_cast<int>((total + 6) % 7);
    int days = daysIn(year, month);
    out += gridHeader;
    int date = 1;
    for (int week = 0; week <= 5; week++) {
        for (int day = 0; day <= 6; day++) {
            if (week == 0 && day < firstDay) {
                out += "    ";
            } else if (date > days) {
                break;
            } else {
                out += format("%4d", date++);
            }
        }
        out += "\n";
        if (date > days) {
            break;
        }
    }
    return exactly(out);
}

// The tallest diamond generated: its output stays under 10 MB.
const int tallestDiamond = 3000;

Expected starRhombus(const std::string &input)
{
    Console in(input);
    std::string out = "请输入菱形的行数（建议为奇数）：";
    int n = 0;
    if (!in.readInt(n)) {
        return exactly(out + badNumber);
    }
    long long half = (static_cast<long long>(n) + 1) / 2;
    for (long long row = 1; row <= 2 * half - 1; row++) {
        long long indent = std::llabs(half - row);
        out += std::string(static_cast<size_t>(indent), ' ');
        out += std::string(static_cast<size_t>(2 * (half - indent) - 1), '*');
        out += "\n";
    }
    return exactly(out);
}

Expected runningProduct(const std::string &input)
{
    Console in(input);
    std::string out = "请输入正整数n：";
    int n = 0;
    if (!in.readInt(n)) {
        return exactly(out + badNumber);
    }
    uint64_t product = 1;
    for (int i = 1; i <= n && i <= 66; i++) {
        product *= static_cast<uint64_t>(i);
    }
    return exactly(out + format("%d的阶乘为：%lld\n", n, static_cast<long long>(product)));
}

Expected divisorProbe(const std::string &input)
{
    Console in(input);
    std::string out = "请输入正整数：";
    int num = 0;
    if (!in.readInt(num)) {
        return exactly(out + badNumber);
    }
    bool prime = num > 1;
    for (long long d = 2; prime && d * d <= num; d++) {
        if (num % d == 0) {
            prime = false;
        }
    }
    return exactly(out + format(prime ? "%d是素数\n" : "%d不是素数\n", num));
}

Expected triangleTotal(const std::string &input)
{
    Console in(input);
    std::string out = "请输入正整数n：";
    int n = 0;
    if (!in.readInt(n)) {
        return exactly(out + badNumber);
    }
    uint64_t sum = 0;
    if (n > 0) {
        sum = static_cast<uint64_t>(n) * (static_cast<uint64_t>(n) + 1) / 2;
    }
    int wrapped = static_cast<int>(static_cast<uint32_t>(sum));
    return exactly(out + format("1到%d的累加和为：%d\n", n, wrapped));
}

Expected rabbitSeries(const std::string &input)
{
    Console in(input);
    std::string out = "请输入要生成的斐波那契数列项数n：";
    int n = 0;
    if (in.readNumber(n) == 0 || n <= 0) {
        return exactly(out + "请输入正整数！\n");
    }
    if (n > 100) {
        return exactly(out + "项数不能超过100！\n");
    }
    out += format("斐波那契数列前%d项为：\n", n);
    uint32_t before = 0;
    uint32_t term = 1;
    for (int i = 1; i <= n; i++) {
        out += format("%d\t", static_cast<int>(term));
        if (i % 5 == 0) {
            out += "\n";
        }
        uint32_t next = before + term;
        before = term;
        term = next;
    }
    return exactly(out + "\n");
}

Expected scoreBands(const std::string &input)
{
    Console in(input);
    std::string out = "请输入10名学生的成绩（0-100）：\n";
    int counts[3] = {0, 0, 0};
    for (int i = 1; i <= 10; i++) {
        out += format("第%d名学生成绩：", i);
        int score = 0;
        if (!in.readInt(score)) {
            return exactly(out + badNumber);
        }
        counts[score < 60 ? 0 : score < 80 ? 1 : 2]++;
    }
    return exactly(out + "\n分数段统计：\n" + format("0-59分：%d人\n", counts[0]) +
                   format("60-79分：%d人\n", counts[1]) + format("80-100分：%d人\n", counts[2]));
}

Expected occurrences(const std::string &input)
{
    Console in(input);
    std::string out = "请输入要统计的数字：";
    int target = 0;
    if (!in.readInt(target)) {
        return exactly(out + badNumber);
    }
    const int arr[] = {5, 2, 5, 7, 5, 9, 3, 5, 1, 5};
    int count = 0;
    for (int value : arr) {
        count += value == target;
    }
    return exactly(out + format("数字%d在数组中出现了%d次\n", target, count));
}

Expected tokenTally(const std::string &input)
{
    Console in(input);
    std::string line = in.readLine(1000);
    int count = 0;
    bool inWord = false;
    for (char c : line) {
        if (c == '\0') {
            break;
        }
        bool separator = isBlank(static_cast<unsigned char>(c));
        if (!separator && !inWord) {
            count++;
        }
        inWord = !separator;
    }
    return exactly(format("请输入一段文本（以回车结束）：文本中的单词数量：%d\n", count));
}

Expected mirrorWord(const std::string &input)
{
    Console in(input);
    std::string out = "请输入一个字符串：";
    std::string word;
    if (!in.readWord(word)) {
        return exactly(out + badNumber);
    }
    if (word.size() > 99) {
        return exactly(out + "输入的字符串过长！\n");
    }
    // The word as a C string ends at its first NUL; the reversal covers
    // the bytes before it and %s prints them.
    std::string shown = word.substr(0, word.find('\0'));
    std::string expected =
        out + "反转后的字符串：" + std::string(shown.rbegin(), shown.rend()) + "\n";
    if (shown.size() == word.size()) {
        return exactly(expected);
    }
    // A word holding a NUL: a program that reverses every byte it read
    // prints the bytes after the last NUL, reversed, instead.
    std::string tail = word.substr(word.rfind('\0') + 1);
    std::string alternative =
        out + "反转后的字符串：" + std::string(tail.rbegin(), tail.rend()) + "\n";
    return {"",
            [expected, alternative](const std::string &got) {
                return got == expected || got == alternative;
            },
            "the reversal of the bytes before the first NUL, or of those after the last one"};
}

Expected arithMenu(const std::string &input)
{
    Console in(input);
    std::string out = "请输入两个整数：";
    int a = 0;
    int b = 0;
    int choice = 0;
    if (!in.readInt(a) || !in.readInt(b)) {
        return exactly(out + badNumber);
    }
    out += "请选择运算：0-加 1-减 2-乘 3-除：";
    if (!in.readInt(choice)) {
        return exactly(out + badNumber);
    }
    if (choice < 0 || choice > 3) {
        return exactly(out + "无效选择\n");
    }
    uint32_t ua = static_cast<uint32_t>(a);
    uint32_t ub = static_cast<uint32_t>(b);
    if (choice == 3 && b == 0) {
        return exactly(out + "错误：除数不能为0\n");
    }
    if (choice == 3 && a == INT_MIN && b == -1) {
        // No int quotient: the program's own choice, one line.
        return {"",
                [out](const std::string &got) {
                    return startsWith(got, out) && got.size() > out.size() && got.back() == '\n' &&
                           got.find('\n') == got.size() - 1;
                },
                "the two prompts and one line"};
    }
    uint32_t result = choice == 0 ? ua + ub : choice == 1 ? ua - ub : choice == 2 ? ua * ub : 0;
    int value = choice == 3 ? a / b : static_cast<int>(result);
    return exactly(out + format("结果：%d\n", value));
}

// An amount as simple as a shop's: optional sign, digits, optional point
// and digits, ending at a blank or the end of input, and small enough.
bool simpleAmount(const std::string &rest, float &amount)
{
    size_t i = 0;
    while (i < rest.size() && isBlank(static_cast<unsigned char>(rest[i]))) {
        i++;
    }
    size_t start = i;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) {
        i++;
    }
    size_t digits = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
        i++;
        digits++;
    }
    if (i < rest.size() && rest[i] == '.') {
        i++;
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
            i++;
        }
    }
    if (digits == 0 || digits > 7 || i - start > 40 ||
        (i < rest.size() && !isBlank(static_cast<unsigned char>(rest[i])))) {
        return false;
    }
    amount = std::strtof(rest.substr(start, i - start).c_str(), nullptr);
    return true;
}

// Text that no float reading can take: nothing but blanks, or a first
// byte that cannot begin a number (not a digit, sign, point, i or n).
bool noAmount(const std::string &rest)
{
    size_t i = 0;
    while (i < rest.size() && isBlank(static_cast<unsigned char>(rest[i]))) {
        i++;
    }
    if (i == rest.size()) {
        return true;
    }
    char c = rest[i];
    return !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'i' || c == 'I' ||
             c == 'n' || c == 'N');
}

std::string price(const std::string &level, float amount, bool sale)
{
    float levelPrice = amount;
    if (level == "银卡") {
        levelPrice = static_cast<float>(amount * 0.9);
    } else if (level == "金卡") {
        levelPrice = static_cast<float>(amount * 0.8);
    }
    float pay = levelPrice;
    if (!sale) {
        if (levelPrice >= 1000.0f) {
            pay = levelPrice - 150.0f;
        } else if (levelPrice >= 500.0f) {
            pay = levelPrice - 60.0f;
        } else if (levelPrice >= 300.0f) {
            pay = levelPrice - 30.0f;
        }
    }
    return format("实际支付金额：%.2f元\n", static_cast<double>(pay));
}

Expected memberCheckout(const std::string &input)
{
    const std::string levelPrompt = "请输入会员等级（普通/银卡/金卡）：";
    const std::string amountPrompt = "请输入消费金额（元）：";
    const std::string salePrompt = "是否购买特价商品（y/n）：";
    const std::string badLevel = "会员等级输入错误！\n";
    const std::string badAmount = "消费金额输入错误！\n";
    const std::string badSale = "是否购买特价商品输入错误！\n";
    Console in(input);
    std::string level;
    if (!in.readWord(level)) {
        return exactly(levelPrompt + badLevel);
    }
    bool knownLevel = level == "普通" || level == "银卡" || level == "金卡";
    std::string out = levelPrompt + amountPrompt;
    std::string rest = in.rest();
    if (noAmount(rest)) {
        return exactly(out + badAmount);
    }
    float amount = 0;
    if (!simpleAmount(rest, amount)) {
        // An unusual notation (exponent, hex, inf, a point alone, a huge
        // number): accepted or rejected as the amount reader decides, the
        // run still ends on one of the program's own lines.
        return {
            "",
            [out, amountPrompt, salePrompt, badAmount, badSale, badLevel](const std::string &got) {
                if (got == out + badAmount) {
                    return true;
                }
                std::string after = out + salePrompt;
                if (!startsWith(got, after)) {
                    return false;
                }
                std::string line = got.substr(after.size());
                return line == badSale || line == badLevel ||
                       (startsWith(line, "实际支付金额：") && line.size() > 22 &&
                        line.compare(line.size() - 4, 4, "元\n") == 0);
            },
            "the rejection of the amount, or the third prompt and one of the three lines"};
    }
    // The amount token ends at a blank: skip it, then read the answer.
    Console after(rest);
    std::string token;
    after.readWord(token);
    out += salePrompt;
    int answer = after.readChar();
    if (answer != 'y' && answer != 'Y' && answer != 'n' && answer != 'N') {
        return exactly(out + badSale);
    }
    if (!knownLevel) {
        return exactly(out + badLevel);
    }
    return exactly(out + price(level, amount, answer == 'y' || answer == 'Y'));
}

// ---- Inputs --------------------------------------------------------------

class Generator {
  public:
    explicit Generator(unsigned seed) : random(seed)
    {
    }

    int below(int limit)
    {
        return std::uniform_int_distribution<int>(0, limit - 1)(random);
    }
    bool chance(int percent)
    {
        return below(100) < percent;
    }
    template <typename T> const T &pick(const std::vector<T> &items)
    {
        return items[static_cast<size_t>(below(static_cast<int>(items.size())))];
    }

    std::string bytes(int length)
    {
        std::string text;
        for (int i = 0; i < length; i++) {
            text += static_cast<char>(below(256));
        }
        return text;
    }

    std::string gbk(int characters)
    {
        std::string text;
        for (int i = 0; i < characters; i++) {
            text += static_cast<char>(0x81 + below(0xFE - 0x81 + 1));
            int trail = 0x40 + below(0xFE - 0x40);
            text += static_cast<char>(trail >= 0x7F ? trail + 1 : trail);
        }
        return text;
    }

    std::string separator()
    {
        static const std::vector<std::string> separators = {" ",     " ",  "\n", "\t", "\r\n",
                                                            "  \n ", "\v", "\f", ""};
        return pick(separators);
    }

    // A number as typed, often at or past the edges of the int range.
    std::string number()
    {
        static const std::vector<std::string> edges = {"2147483647",
                                                       "2147483648",
                                                       "-2147483648",
                                                       "-2147483649",
                                                       "4294967296",
                                                       "4294967295",
                                                       "-4294967296",
                                                       "99999999999",
                                                       "+2147483647",
                                                       "-0",
                                                       "+0",
                                                       "0",
                                                       "00000000000000000000002147483647",
                                                       "-000002147483648",
                                                       "0000000000000000000002147483648"};
        switch (below(5)) {
        case 0:
            return pick(edges);
        case 1:
            return std::to_string(below(2001) - 1000);
        case 2:
            return std::to_string(static_cast<int>(random()));
        case 3:
            return std::string(static_cast<size_t>(below(12)), '0') + std::to_string(below(200));
        default:
            return (chance(50) ? "-" : "") + std::to_string(below(120));
        }
    }

    // Signs, points and other near-numbers in odd places.
    std::string oddNumber()
    {
        static const std::vector<std::string> odd = {"+",
                                                     "-",
                                                     "+-5",
                                                     "-+5",
                                                     "--5",
                                                     "++5",
                                                     "5-",
                                                     "5+3",
                                                     ".5",
                                                     "5.",
                                                     "-.5",
                                                     "1.2.3",
                                                     "85.5",
                                                     "-0.0",
                                                     "1e5",
                                                     "1E-3",
                                                     "0x1A",
                                                     "0X10",
                                                     "inf",
                                                     "-inf",
                                                     "nan",
                                                     "NaN",
                                                     "1,5",
                                                     "１２",
                                                     std::string("5\0"
                                                                 "5",
                                                                 3),
                                                     "+ 5",
                                                     "- 5",
                                                     "12abc",
                                                     "abc12",
                                                     "e5"};
        return pick(odd);
    }

    std::string longToken()
    {
        switch (below(4)) {
        case 0:
            return std::string(10000, '9');
        case 1:
            return std::string(9998, '0') + "42";
        case 2:
            return std::string(10000, 'a');
        default:
            return gbk(5000);
        }
    }

    std::string fragment(const std::vector<std::string> &words)
    {
        switch (below(10)) {
        case 0:
            return bytes(1 + below(12));
        case 1:
            return std::string(static_cast<size_t>(1 + below(3)), '\0');
        case 2:
            return oddNumber();
        case 3:
            return gbk(1 + below(3));
        case 4:
            return gbk(1 + below(2)).substr(1); // a trail byte first, half a character
        case 5:
        case 6:
            return chance(10) ? longToken() : pick(words);
        default:
            return number();
        }
    }

    std::mt19937 random;
};

// One program: its model, the words its valid inputs are made of, and the
// number of values a valid input has.
struct Program {
    const char *name;
    Expected (*model)(const std::string &);
    std::vector<std::string> words; // level words, answers, plain values
    int values;
};

const Program programs[] = {
    {"member_checkout",
     memberCheckout,
     {"普通", "银卡", "金卡", "钻石", "金卡会员", "1200", "999.99", "333.33", "0", "-50", "y", "Y",
      "n", "N", "x", "yes"},
     3},
    {"letter_grade", letterGrade, {"0", "59", "60", "89", "90", "100", "101", "-1", "85.5"}, 1},
    {"sign_check", signCheck, {"5", "-3", "0", "-0"}, 1},
    {"month_grid",
     monthGrid,
     {"2024", "2", "2026", "1999", "13", "0", "5881609", "5881610", "12", "-7"},
     2},
    {"star_rhombus", starRhombus, {"1", "2", "5", "7", "0", "-3", "100", "301"}, 1},
    {"running_product", runningProduct, {"0", "1", "5", "20", "21", "64", "66", "1000"}, 1},
    {"divisor_probe", divisorProbe, {"2", "9", "97", "1", "2147483647", "2147395600", "46349"}, 1},
    {"triangle_total", triangleTotal, {"1", "100", "65535", "65536", "100000"}, 1},
    {"rabbit_series", rabbitSeries, {"1", "5", "46", "47", "100", "101", "0", "-5"}, 1},
    {"score_bands", scoreBands, {"55", "60", "79", "80", "100", "0", "59", "85", "-5", "120"}, 10},
    {"occurrences", occurrences, {"5", "1", "4", "-5", "0"}, 1},
    {"token_tally",
     tokenTally,
     {"Hello", "world", "a,b;c.d", "你好", "你好，世界", "\xA1\xA1"},
     12},
    {"mirror_word",
     mirrorWord,
     {"hello", "abc123", "ab你", "a", "ab", std::string(99, 'z'), std::string(100, 'z')},
     1},
    {"arith_menu",
     arithMenu,
     {"7", "2", "0", "3", "-1", "4", "65536", "-7", "2147483647", "-2147483648"},
     3},
};

// Inputs that found a fault once, checked on every run.
struct Regression {
    const char *name;
    const char *program;
    std::string input;
};

const Regression regressions[] = {
    // A NUL typed inside the level word: the word is not 普通, although its
    // first bytes are.
    {"level_word_with_a_nul_is_no_level", "member_checkout", std::string("普通\0x 100 n\n", 13)},
};

// Whether an input is worth a run: a diamond taller than tallestDiamond
// would only fill memory with asterisks.
bool worthRunning(const Program &program, const std::string &input)
{
    if (std::string(program.name) != "star_rhombus") {
        return true;
    }
    Console in(input);
    int n = 0;
    return !in.readInt(n) || n <= tallestDiamond;
}

std::vector<std::string> inputsFor(const Program &program, unsigned seed)
{
    Generator gen(seed);
    std::vector<std::string> inputs;
    auto valid = [&] {
        std::vector<std::string> values;
        for (int i = 0; i < program.values; i++) {
            values.push_back(gen.chance(70) ? gen.pick(program.words) : gen.number());
        }
        return values;
    };
    // Valid input cut after each value, with and without its line end.
    for (int round = 0; round < 3; round++) {
        std::vector<std::string> values = valid();
        std::string text;
        inputs.push_back(text);
        for (const std::string &value : values) {
            text += value;
            inputs.push_back(text);
            inputs.push_back(text + "\n");
            text += gen.separator() + (gen.chance(50) ? "\n" : " ");
        }
    }
    while (inputs.size() < 320) {
        std::string text;
        switch (gen.below(7)) {
        case 0: // bytes at random
            text = gen.bytes(gen.below(64));
            break;
        case 1: { // valid values, one of them replaced by something odd
            std::vector<std::string> values = valid();
            values[static_cast<size_t>(gen.below(program.values))] = gen.fragment(program.words);
            for (const std::string &value : values) {
                text += value + gen.separator() + " ";
            }
            break;
        }
        case 3: // valid values with odd separators
            for (const std::string &value : valid()) {
                text += gen.separator() + value + gen.separator();
            }
            text += gen.chance(50) ? "\n" : "";
            break;
        case 2: // a 10 000-byte line
            text = std::string(10000, gen.chance(50) ? ' ' : 'w');
            if (gen.chance(50)) {
                text = gen.gbk(5000);
            }
            text += "\n" + gen.pick(program.words) + "\n";
            break;
        default: // fragments of every kind, in any order
            for (int i = gen.below(program.values + 3); i >= 0; i--) {
                text += gen.fragment(program.words) + gen.separator();
            }
            break;
        }
        if (worthRunning(program, text)) {
            inputs.push_back(text);
        }
    }
    return inputs;
}

// The input of a failed run, readable and not too long.
std::string shown(const std::string &input)
{
    std::string text = harness::visible(input.substr(0, 300));
    if (input.size() > 300) {
        text += format("... (%zu bytes)", input.size());
    }
    return text;
}

void PrintTo(const Program &program, std::ostream *out)
{
    *out << program.name;
}

// What is wrong with one run of the program on the input, or "".
std::string problemWith(const Program &program, const std::string &input)
{
    harness::Result result = harness::runProgram(program.name, input);
    Expected expected = program.model(input);
    if (result.timedOut) {
        return "did not end by itself";
    }
    if (result.status != 0) {
        return format("ended with status %d", result.status);
    }
    if (!result.errors.empty()) {
        return "wrote on standard error:\n" + result.errors.substr(0, 2000);
    }
    if (!result.files.empty()) {
        return "left files behind";
    }
    if (expected.check ? !expected.check(result.output) : result.output != expected.text) {
        return "printed\n  " + shown(result.output) + "\nexpected " +
               (expected.check ? expected.what : "\n  " + shown(expected.text));
    }
    return "";
}

class RandomInput : public ::testing::TestWithParam<Program> {};

TEST_P(RandomInput, EndsCleanlyWithTheProgramsOwnTexts)
{
    const Program &program = GetParam();
    unsigned seed = 0;
    for (const char *c = program.name; *c != '\0'; c++) {
        seed = seed * 31 + static_cast<unsigned char>(*c);
    }
    int failures = 0;
    for (const std::string &input : inputsFor(program, seed)) {
        std::string problem = problemWith(program, input);
        if (!problem.empty()) {
            ADD_FAILURE() << program.name << " on input\n  " << shown(input) << "\n" << problem;
            if (++failures == 5) {
                return; // enough to go on with
            }
        }
    }
}

std::string programName(const ::testing::TestParamInfo<Program> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, RandomInput, ::testing::ValuesIn(programs), programName);

void PrintTo(const Regression &regression, std::ostream *out)
{
    *out << regression.program << ": " << regression.name;
}

class FoundOnce : public ::testing::TestWithParam<Regression> {};

TEST_P(FoundOnce, StaysFixed)
{
    const Regression &regression = GetParam();
    for (const Program &program : programs) {
        if (std::string(program.name) == regression.program) {
            std::string problem = problemWith(program, regression.input);
            EXPECT_EQ(problem, "")
                << regression.program << " on input\n  " << shown(regression.input);
            return;
        }
    }
    FAIL() << "no program " << regression.program;
}

std::string regressionName(const ::testing::TestParamInfo<Regression> &info)
{
    return std::string(info.param.program) + "_" + info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Regressions, FoundOnce, ::testing::ValuesIn(regressions), regressionName);

} // namespace
