/*
 * Judges output that may differ from run to run by checking its lines in order against the fixed
 * text or pattern due at each place. Both shape checks split the output with cases::consoleLines,
 * stop at the first mismatch and return a message about it; an empty string means that the output
 * fits. studentLine and isAddress check the parts that vary, a score and an address.
 * classScanShape puts the line and class in front of studentLine's message, which does not know
 * them.
 */
#include "shapes.h"

namespace cases {

namespace {

// Turns an index from 0 into a line number from 1. An index just past the end is fine and names
// the line that should have come next.
std::string lineNumber(size_t index)
{
    return "第" + std::to_string(index + 1) + "行";
}

// Checks one student line: "  N号学生成绩：S分 " with N = student and S
// from 0 to 100, followed by the stop message exactly when S >= 90.
std::string studentLine(const std::string &line, int student, bool *excellent, int *score)
{
    const std::string stopMessage = "→ 找到优秀学生，停止检查该班级";
    const std::string prefix = "  " + std::to_string(student) + "号学生成绩：";
    if (!line.starts_with(prefix)) {
        return "应以“" + prefix + "”开头";
    }
    size_t digitsEnd = prefix.size();
    // Stops at the first character that is no digit, so a minus sign leaves digits empty and is
    // refused below.
    while (digitsEnd < line.size() && line[digitsEnd] >= '0' && line[digitsEnd] <= '9') {
        digitsEnd++;
    }
    std::string digits = line.substr(prefix.size(), digitsEnd - prefix.size());
    // At most three digits get through, so std::stoi can neither fail nor overflow. "0" is
    // accepted, "07" is not.
    if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) {
        return "“" + prefix + "”后面应是0到100的成绩";
    }
    *score = std::stoi(digits);
    if (*score > 100) {
        return "成绩 " + digits + " 超过了100";
    }
    *excellent = *score >= 90;
    // The whole rest of the line is compared, so the space after 分 is required: 89 must end with
    // it, 90 must go on with the stop message.
    const std::string rest = std::string("分 ") + (*excellent ? stopMessage : "");
    if (line.substr(digitsEnd) != rest) {
        return *excellent ? "成绩不低于90，后面应是“分 " + stopMessage + "”"
                          : "成绩低于90，后面应只有“分 ”（带一个空格）";
    }
    return "";
}

bool isAddress(const std::string &text, bool windows)
{
    // Only one case of letters is accepted: capitals for Windows, small ones elsewhere.
    const std::string digits = windows ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string number = text;
    if (windows) {
        if (text.size() != 8) {
            return false;
        }
    } else {
        // The length is tested before text[2] is looked at, so a bare "0x" is refused. The first
        // digit may not be 0, as this form has no padding.
        if (!text.starts_with("0x") || text.size() == 2 || text[2] == '0') {
            return false;
        }
        number = text.substr(2);
    }
    // An address of zeros alone is refused: the pointer must point at a variable. This matters for
    // the eight-digit form, where leading zeros are allowed.
    return number.find_first_not_of(digits) == std::string::npos &&
           number.find_first_not_of('0') != std::string::npos;
}

} // namespace

// If scores is not null, each accepted score is appended in order. The vector is not cleared
// first, and after a mismatch it keeps the scores read up to then.
std::string classScanShape(const std::string &output, const std::string &newline,
                           std::vector<int> *scores)
{
    const std::string separator = "-----------------------------------";
    std::vector<std::string> lines = cases::consoleLines(output, newline);
    size_t next = 0;
    for (int classNo = 1; classNo <= 3; classNo++) {
        const std::string heading = "正在检查" + std::to_string(classNo) + "班学生成绩：";
        if (next >= lines.size() || lines[next] != heading) {
            return lineNumber(next) + "应是“" + heading + "”";
        }
        next++;
        bool excellent = false;
        // A class ends after five students or at the first score of 90 or more. With 78 and 95 it
        // has two lines; a third student line would then be reported as a missing separator.
        for (int student = 1; student <= 5 && !excellent; student++) {
            if (next >= lines.size()) {
                return "输出在" + std::to_string(classNo) + "班的第" + std::to_string(student) +
                       "名学生之前结束了";
            }
            int score = -1;
            std::string wrong = studentLine(lines[next], student, &excellent, &score);
            if (!wrong.empty()) {
                return lineNumber(next) + "（" + std::to_string(classNo) + "班）" + wrong;
            }
            if (scores != nullptr) {
                scores->push_back(score);
            }
            next++;
        }
        if (next >= lines.size() || lines[next] != separator) {
            return lineNumber(next) + "应是" + std::to_string(classNo) +
                   "班之后的分隔线（35个减号）";
        }
        next++;
    }
    if (next != lines.size()) {
        return "3班之后还有输出（" + lineNumber(next) + "）";
    }
    return "";
}

std::string addressDemoShape(const std::string &output, const std::string &newline)
{
    const std::string fixedLines[] = {"变量num的初始值：10", "通过指针访问num的值：10"};
    const std::string addressPrefix = "变量num的地址：";
    const std::string pointerPrefix = "指针p存储的地址：";
    const std::string changedLine = "通过指针修改后，num的值：20";
    std::vector<std::string> lines = cases::consoleLines(output, newline);
    // This check comes first, because the fixed indexes 0 to 4 below need exactly five lines.
    if (lines.size() != 5) {
        return "应有5行，每行以换行结束，实际有" + std::to_string(lines.size()) + "行";
    }
    for (size_t i = 0; i < 2; i++) {
        if (lines[i] != fixedLines[i]) {
            return lineNumber(i) + "应是“" + fixedLines[i] + "”";
        }
    }
    if (!lines[2].starts_with(addressPrefix)) {
        return "第3行应以“" + addressPrefix + "”开头";
    }
    if (!lines[3].starts_with(pointerPrefix)) {
        return "第4行应以“" + pointerPrefix + "”开头";
    }
    std::string address = lines[2].substr(addressPrefix.size());
    // The line ending tells the platform, and with it the form of address that %p must give.
    bool windows = newline == "\r\n";
    if (!isAddress(address, windows)) {
        return windows ? "第3行的地址应是 %p 的样子：8个大写十六进制数字，如 0061FE88"
                       : "第3行的地址应是 %p 的样子：0x 加小写十六进制数字，如 0x7ffd5e8c1a2c";
    }
    if (lines[3].substr(pointerPrefix.size()) != address) {
        return "第4行的地址应和第3行的一样：p 存的就是 num 的地址";
    }
    if (lines[4] != changedLine) {
        return "第5行应是“" + changedLine + "”";
    }
    return "";
}

// Has the two parameters that a row's judge takes and drops the scores; addressDemoShape already
// has that form and is used directly.
std::string classScanJudge(const std::string &output, const std::string &newline)
{
    return classScanShape(output, newline, nullptr);
}

} // namespace cases
