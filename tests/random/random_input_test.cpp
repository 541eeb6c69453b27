// Every program that reads the console, run on a few hundred generated
// inputs each: random bytes, NUL bytes, numbers at and past the int range,
// stray signs and points, leading zeros, 10 000-byte tokens and lines, GBK
// characters and half characters, and valid input cut short after each
// value. Every run must end by itself with status 0, leave no file, write
// nothing on standard error (no sanitizer report) and print exactly what an
// independent model of the program prints. The models work from the rules
// the programs follow (a calendar from a day-number formula, prices from the
// rate table and the reduction table, exact results reduced to 32 bits),
// never from the programs' own loops.
//
// The seeds are fixed, so a failure comes back on every run; it names the
// input, which belongs in the program's own table as a regression row.
#include "harness/harness.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- The console as the programs read it --------------------------------

// The bytes that isspace reports in the default locale.
const std::string_view blanks = " \t\n\v\f\r";

bool isBlank(char c)
{
    return blanks.find(c) != std::string_view::npos;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An integer as typed: its sign and its digits, however many.
struct Integer {
    bool typed = false; // at least one digit
    bool negative = false;
    std::string digits; // without leading zeros: empty for 0

    // Whether the number lies in the int range, told by comparing its
    // digits with those of the bound as text.
    bool fits() const
    {
        const std::string bound = negative ? "2147483648" : "2147483647";
        return digits.size() < bound.size() || (digits.size() == bound.size() && digits <= bound);
    }
    bool positive() const
    {
        return typed && !negative && !digits.empty();
    }
    // The number itself; only for a number that fits.
    int value() const
    {
        long long magnitude = digits.empty() ? 0 : std::stoll(digits);
        return static_cast<int>(negative ? -magnitude : magnitude);
    }
};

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
        while (!atEnd() && isBlank(text[position])) {
            position++;
        }
    }

    // Blanks, an optional sign, then every digit that follows.
    Integer readInteger()
    {
        Integer number;
        skipBlanks();
        if (takeOneOf("+-")) {
            number.negative = text[position - 1] == '-';
        }
        size_t start = position;
        takeDigits();
        number.typed = position > start;
        number.digits = text.substr(start, position - start);
        number.digits.erase(0, number.digits.find_first_not_of('0'));
        return number;
    }

    // readInt: true with the number, or false (no digit, or outside the
    // int range).
    bool readInt(int &value)
    {
        Integer number = readInteger();
        if (!number.typed || !number.fits()) {
            return false;
        }
        value = number.value();
        return true;
    }

    // readFloat: an optional sign, digits with an optional point and
    // fraction digits (one digit in all at least), then an optional
    // exponent: e or E, an optional sign and at least one digit. The value
    // is the float nearest to the whole decimal number, however long it is
    // written. False when no number was typed, when the exponent has no
    // digits, or when the nearest float is infinite.
    bool readFloat(float &value)
    {
        skipBlanks();
        size_t start = position;
        takeOneOf("+-");
        size_t digits = takeDigits();
        if (takeOneOf(".")) {
            digits += takeDigits();
        }
        if (digits == 0) {
            return false;
        }
        if (takeOneOf("eE")) {
            takeOneOf("+-");
            if (takeDigits() == 0) {
                return false;
            }
        }
        // glibc's strtof rounds a decimal text of any length correctly.
        value = std::strtof(text.substr(start, position - start).c_str(), nullptr);
        return !std::isinf(value);
    }

    // readWord: the whole word (false at the end of input).
    bool readWord(std::string &word)
    {
        skipBlanks();
        if (atEnd()) {
            return false;
        }
        size_t start = position;
        while (!atEnd() && !isBlank(text[position])) {
            position++;
        }
        word = text.substr(start, position - start);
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
        size_t length = std::min(size - 1, text.size() - position);
        size_t newline = text.find('\n', position);
        if (newline != std::string::npos && newline - position < length) {
            length = newline - position + 1;
        }
        std::string line = text.substr(position, length);
        position += length;
        return line;
    }

  private:
    bool takeOneOf(std::string_view choices)
    {
        if (!atEnd() && choices.find(text[position]) != std::string_view::npos) {
            position++;
            return true;
        }
        return false;
    }
    size_t takeDigits()
    {
        size_t start = position;
        while (!atEnd() && isDigit(text[position])) {
            position++;
        }
        return position - start;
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

// What most programs print for a value they cannot read.
const std::string badNumber = "输入错误！\n";

// One modelled run: the console it reads and what it has printed so far.
struct Run {
    explicit Run(const std::string &input) : in(input)
    {
    }

    // Prints the prompt and reads the values in turn. A failed read ends
    // the run: the refusal is printed and the result is false.
    bool ask(const std::string &prompt, std::initializer_list<int *> values,
             const std::string &refusal = badNumber)
    {
        out += prompt;
        for (int *value : values) {
            if (!in.readInt(*value)) {
                out += refusal;
                return false;
            }
        }
        return true;
    }

    Console in;
    std::string out;
};

// A number as the 32-bit int that holds it: the exact value modulo 2^32.
int wrapped(long long exact)
{
    return static_cast<int>(static_cast<uint32_t>(exact));
}

// ---- Models, one per program --------------------------------------------

void letterGrade(Run &run)
{
    struct Grade {
        int lowest;
        int highest;
        const char *letter;
    };
    static const Grade grades[] = {
        {90, 100, "A"}, {80, 89, "B"}, {70, 79, "C"}, {60, 69, "D"}, {0, 59, "E"}};
    const std::string refusal = "成绩输入错误！\n";
    int score = 0;
    if (!run.ask("请输入成绩（0-100）：", {&score}, refusal)) {
        return;
    }
    for (const Grade &grade : grades) {
        if (score >= grade.lowest && score <= grade.highest) {
            run.out += std::string("等级：") + grade.letter + "\n";
            return;
        }
    }
    run.out += refusal;
}

void signCheck(Run &run)
{
    int num = 0;
    if (!run.ask("请输入一个整数：", {&num})) {
        return;
    }
    run.out += num == 0 ? "输入的数是0\n" : format(num > 0 ? "%d是正数\n" : "%d是负数\n", num);
}

// Days from 1 March of year 0 to the date, in the Gregorian calendar carried
// back past its start: eras of 400 years of 146097 days each, and within a
// year counted from March, months of 153 days to every five.
long long dayNumber(long long year, long long month, long long day)
{
    if (month <= 2) {
        year--;
        month += 12;
    }
    long long era = (year >= 0 ? year : year - 399) / 400;
    long long yearOfEra = year - era * 400;
    long long dayOfYear = (153 * (month - 3) + 2) / 5 + day - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
}

const std::string gridHeader = "  日  一  二  三  四  五  六\n";

void monthGrid(Run &run)
{
    int year = 0;
    int month = 0;
    if (!run.ask("请输入年份和月份（用空格分隔）：", {&year, &month})) {
        return;
    }
    // The days of the month are the days to the 1st of the next one; a
    // month outside 1 to 12 has none.
    long long first = dayNumber(year, month, 1);
    long long days = month >= 1 && month <= 12 ? dayNumber(year, month + 1, 1) - first : 0;
    // The weekday count starts at 1 January 2000, a Saturday (6). A year
    // before 2000 adds no years, so its count starts at its own 1 January.
    // Months before 1 add nothing; months past 12 add the whole year.
    long long counted = month < 1    ? dayNumber(year, 1, 1)
                        : month > 12 ? dayNumber(year + 1LL, 1, 1)
                                     : first;
    long long firstDay = (counted - dayNumber(std::min(year, 2000), 1, 1) + 6) % 7;
    // Cells in a row, blanks first; a line ends after Saturday's cell and
    // after the last date, and a month without days still gets its line.
    run.out += gridHeader + std::string(static_cast<size_t>(4 * firstDay), ' ');
    for (long long date = 1; date <= days; date++) {
        run.out += format("%4lld", date);
        if ((firstDay + date) % 7 == 0 || date == days) {
            run.out += "\n";
        }
    }
    if (days == 0) {
        run.out += "\n";
    }
}

// The tallest diamond generated: its output stays under 10 MB.
const int tallestDiamond = 3000;

void starRhombus(Run &run)
{
    int n = 0;
    if (!run.ask("请输入菱形的行数（建议为奇数）：", {&n})) {
        return;
    }
    // Row r of 2 * half - 1 is indented by |half - r| and as wide as the
    // widest row less twice that indent.
    long long half = (static_cast<long long>(n) + 1) / 2;
    for (long long row = 1; row <= 2 * half - 1; row++) {
        long long indent = std::llabs(half - row);
        run.out += std::string(static_cast<size_t>(indent), ' ') +
                   std::string(static_cast<size_t>(2 * half - 1 - 2 * indent), '*') + "\n";
    }
}

void runningProduct(Run &run)
{
    int n = 0;
    if (!run.ask("请输入正整数n：", {&n})) {
        return;
    }
    // n! modulo 2^64, read as signed. From 66! on the product holds 64
    // factors of 2, so it is 0 modulo 2^64.
    uint64_t product = 1;
    for (int i = 1; i <= std::min(n, 66); i++) {
        product *= static_cast<uint64_t>(i);
    }
    run.out += format("%d的阶乘为：%lld\n", n, static_cast<long long>(product));
}

void divisorProbe(Run &run)
{
    int num = 0;
    if (!run.ask("请输入正整数：", {&num})) {
        return;
    }
    bool prime = num > 1;
    for (long long d = 2; prime && d * d <= num; d++) {
        prime = num % d != 0;
    }
    run.out += format(prime ? "%d是素数\n" : "%d不是素数\n", num);
}

void triangleTotal(Run &run)
{
    int n = 0;
    if (!run.ask("请输入正整数n：", {&n})) {
        return;
    }
    long long sum = n > 0 ? static_cast<long long>(n) * (n + 1LL) / 2 : 0;
    run.out += format("1到%d的累加和为：%d\n", n, wrapped(sum));
}

void rabbitSeries(Run &run)
{
    run.out += "请输入要生成的斐波那契数列项数n：";
    Integer count = run.in.readInteger();
    // The count must be a positive number, and one of at most 100 terms:
    // a larger one is refused as too many, past the int range as well.
    if (!count.positive()) {
        run.out += "请输入正整数！\n";
        return;
    }
    if (!count.fits() || count.value() > 100) {
        run.out += "项数不能超过100！\n";
        return;
    }
    int n = count.value();
    // The exact terms (the 100th is below 2^69), each shown modulo 2^32.
    __extension__ typedef unsigned __int128 Exact;
    std::vector<Exact> terms = {1, 1};
    while (terms.size() < static_cast<size_t>(n)) {
        terms.push_back(terms[terms.size() - 1] + terms[terms.size() - 2]);
    }
    run.out += format("斐波那契数列前%d项为：\n", n);
    // Lines of five terms, each term followed by a tab; after a full last
    // line comes an empty one.
    for (int first = 0; first < n; first += 5) {
        for (int k = first; k < std::min(first + 5, n); k++) {
            run.out += format("%d\t", wrapped(static_cast<long long>(terms[static_cast<size_t>(k)] %
                                                                     (Exact(1) << 32))));
        }
        run.out += "\n";
    }
    if (n % 5 == 0) {
        run.out += "\n";
    }
}

void scoreBands(Run &run)
{
    // The bands by their lowest score: everything below 60 is in the first,
    // everything from 80 up in the last.
    struct Band {
        int lowest;
        const char *label;
        int count;
    };
    Band bands[] = {{INT_MIN, "0-59分", 0}, {60, "60-79分", 0}, {80, "80-100分", 0}};
    run.out += "请输入10名学生的成绩（0-100）：\n";
    for (int student = 1; student <= 10; student++) {
        int score = 0;
        if (!run.ask(format("第%d名学生成绩：", student), {&score})) {
            return;
        }
        auto band = std::find_if(std::rbegin(bands), std::rend(bands),
                                 [score](const Band &b) { return score >= b.lowest; });
        band->count++;
    }
    run.out += "\n分数段统计：\n";
    for (const Band &band : bands) {
        run.out += format("%s：%d人\n", band.label, band.count);
    }
}

void occurrences(Run &run)
{
    static const int arr[] = {5, 2, 5, 7, 5, 9, 3, 5, 1, 5};
    int target = 0;
    if (!run.ask("请输入要统计的数字：", {&target})) {
        return;
    }
    int count = static_cast<int>(std::count(std::begin(arr), std::end(arr), target));
    run.out += format("数字%d在数组中出现了%d次\n", target, count);
}

void tokenTally(Run &run)
{
    std::string line = run.in.readLine(1000);
    // The text ends at its first NUL. A word starts at every byte that is
    // not a blank and follows a blank or the start of the text.
    std::string text = line.substr(0, line.find('\0'));
    int count = 0;
    for (size_t i = 0; i < text.size(); i++) {
        count += !isBlank(text[i]) && (i == 0 || isBlank(text[i - 1]));
    }
    run.out += format("请输入一段文本（以回车结束）：文本中的单词数量：%d\n", count);
}

void mirrorWord(Run &run)
{
    run.out += "请输入一个字符串：";
    std::string word;
    if (!run.in.readWord(word)) {
        run.out += badNumber;
        return;
    }
    if (word.size() > 99) {
        run.out += "输入的字符串过长！\n";
        return;
    }
    // As a C string the word ends at its first NUL: strlen, the reversal
    // and %s all stop there.
    std::string shown = word.substr(0, word.find('\0'));
    run.out += "反转后的字符串：" + std::string(shown.rbegin(), shown.rend()) + "\n";
}

void arithMenu(Run &run)
{
    // The exact result of each operation (the quotient truncated toward
    // zero), which the program's int holds modulo 2^32: the smallest int
    // divided by -1 gives itself.
    static const std::function<long long(long long, long long)> operations[] = {
        std::plus<long long>(), std::minus<long long>(), std::multiplies<long long>(),
        std::divides<long long>()};
    int a = 0;
    int b = 0;
    int choice = 0;
    if (!run.ask("请输入两个整数：", {&a, &b}) ||
        !run.ask("请选择运算：0-加 1-减 2-乘 3-除：", {&choice})) {
        return;
    }
    if (choice < 0 || choice > 3) {
        run.out += "无效选择\n";
    } else if (choice == 3 && b == 0) {
        run.out += "错误：除数不能为0\n";
    } else {
        run.out += format("结果：%d\n", wrapped(operations[static_cast<size_t>(choice)](a, b)));
    }
}

void memberCheckout(Run &run)
{
    // The rate of each level; a rate of 1 leaves the amount as it is.
    struct Level {
        const char *word;
        double rate;
    };
    static const Level levels[] = {{"普通", 1.0}, {"银卡", 0.9}, {"金卡", 0.8}};
    // Reductions for goods not on special offer, tried from the top.
    struct Reduction {
        float bound;
        float off;
    };
    static const Reduction reductions[] = {{1000, 150}, {500, 60}, {300, 30}};

    run.out += "请输入会员等级（普通/银卡/金卡）：";
    std::string word;
    if (!run.in.readWord(word)) {
        run.out += "会员等级输入错误！\n";
        return;
    }
    run.out += "请输入消费金额（元）：";
    float amount = 0;
    if (!run.in.readFloat(amount)) {
        run.out += "消费金额输入错误！\n";
        return;
    }
    run.out += "是否购买特价商品（y/n）：";
    int answer = run.in.readChar();
    if (answer != 'y' && answer != 'Y' && answer != 'n' && answer != 'N') {
        run.out += "是否购买特价商品输入错误！\n";
        return;
    }
    // The whole typed word must be the level, a NUL in it included.
    const Level *level = std::find_if(std::begin(levels), std::end(levels),
                                      [&word](const Level &l) { return word == l.word; });
    if (level == std::end(levels)) {
        run.out += "会员等级输入错误！\n";
        return;
    }
    // The product is a double, stored back in a float.
    float pay = static_cast<float>(amount * level->rate);
    if (answer == 'n' || answer == 'N') {
        for (const Reduction &reduction : reductions) {
            if (pay >= reduction.bound) {
                pay -= reduction.off;
                break;
            }
        }
    }
    run.out += format("实际支付金额：%.2f元\n", static_cast<double>(pay));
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
        case 4: // the same, half of the time the program's words alone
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

// One program: its model and the words its valid inputs are made of, one
// list for each value typed in turn (the last list serves every value after
// it), and the number of values a valid input has.
struct Program {
    const char *name;
    void (*model)(Run &);
    std::vector<std::vector<std::string>> words;
    int values;
};

const Program programs[] = {
    {"member_checkout",
     memberCheckout,
     {{"普通", "银卡", "金卡", "钻石", "金卡会员"},
      {"1200", "999.99", "333.33", "0", "-50", "1.2e3",
       // each bound reached exactly, by the amount itself or at the gold rate
       "300", "500", "1000", "375", "625", "1250",
       // amounts written with many digits: 1200, and 10 000 as 10^-81 x 10^85
       std::string(70, '0') + "1200", "0." + std::string(80, '0') + "1e85"},
      {"y", "Y", "n", "N", "x", "yes"}},
     3},
    {"letter_grade", letterGrade, {{"0", "59", "60", "89", "90", "100", "101", "-1", "85.5"}}, 1},
    {"sign_check", signCheck, {{"5", "-3", "0", "-0"}}, 1},
    {"month_grid",
     monthGrid,
     {{"2024", "2026", "1999", "2000", "2100", "5881609", "5881610", "-7"},
      {"2", "1", "12", "13", "0", "-7"}},
     2},
    {"star_rhombus", starRhombus, {{"1", "2", "5", "7", "0", "-3", "100", "301"}}, 1},
    {"running_product", runningProduct, {{"0", "1", "5", "20", "21", "64", "66", "1000"}}, 1},
    {"divisor_probe",
     divisorProbe,
     {{"2", "9", "97", "1", "2147483647", "2147395600", "46349"}},
     1},
    {"triangle_total", triangleTotal, {{"1", "100", "65535", "65536", "100000"}}, 1},
    {"rabbit_series", rabbitSeries, {{"1", "5", "46", "47", "100", "101", "0", "-5"}}, 1},
    {"score_bands",
     scoreBands,
     {{"55", "60", "79", "80", "100", "0", "59", "85", "-5", "120"}},
     10},
    {"occurrences", occurrences, {{"5", "1", "4", "-5", "0"}}, 1},
    {"token_tally",
     tokenTally,
     {{"Hello", "world", "a,b;c.d", "你好", "你好，世界", "\xA1\xA1"}},
     12},
    {"mirror_word",
     mirrorWord,
     {{"hello", "abc123", "ab你", "a", "ab", std::string(99, 'z'), std::string(100, 'z')}},
     1},
    {"arith_menu",
     arithMenu,
     {{"7", "2", "0", "-1", "65536", "-7", "2147483647", "-2147483648"},
      {"7", "2", "0", "-1", "65536", "-2", "2147483647", "-2147483648"},
      {"0", "1", "2", "3", "3", "4", "-1"}},
     3},
};

std::string modelled(const Program &program, const std::string &input)
{
    Run run(input);
    program.model(run);
    return run.out;
}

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
    std::vector<std::string> anyWord;
    for (const std::vector<std::string> &list : program.words) {
        anyWord.insert(anyWord.end(), list.begin(), list.end());
    }
    // Values in their places: words of the program's lists, and numbers
    // for `numbers` percent of them.
    auto valid = [&](int numbers = 30) {
        std::vector<std::string> values;
        for (size_t i = 0; i < static_cast<size_t>(program.values); i++) {
            const std::vector<std::string> &list =
                program.words[std::min(i, program.words.size() - 1)];
            values.push_back(gen.chance(numbers) ? gen.number() : gen.pick(list));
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
            values[static_cast<size_t>(gen.below(program.values))] = gen.fragment(anyWord);
            for (const std::string &value : values) {
                text += value + gen.separator() + " ";
            }
            break;
        }
        case 3: // valid values with odd separators
        case 4: // the same, half of the time the program's words alone
            for (const std::string &value : valid(gen.chance(50) ? 30 : 0)) {
                text += gen.separator() + value + gen.separator();
            }
            text += gen.chance(50) ? "\n" : "";
            break;
        case 2: // a 10 000-byte line
            text = std::string(10000, gen.chance(50) ? ' ' : 'w');
            if (gen.chance(50)) {
                text = gen.gbk(5000);
            }
            text += "\n" + gen.pick(anyWord) + "\n";
            break;
        default: // fragments of every kind, in any order
            for (int i = gen.below(program.values + 3); i >= 0; i--) {
                text += gen.fragment(anyWord) + gen.separator();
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
    std::string text = runner::visible(input.substr(0, 300));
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
    runner::Result result = runner::runProgram(program.name, input);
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
    std::string expected = modelled(program, input);
    if (result.output != expected) {
        return "printed\n  " + shown(result.output) + "\nexpected\n  " + shown(expected);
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

INSTANTIATE_TEST_SUITE_P(random, RandomInput, ::testing::ValuesIn(programs), programName);

} // namespace
