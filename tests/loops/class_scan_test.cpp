// The scores are random, so each run is checked for its shape and the stop
// rule rather than for particular numbers.
#include "harness/harness.h"

#include <string>
#include <vector>

#include <unistd.h>

namespace {

const std::string stopMessage = "→ 找到优秀学生，停止检查该班级";
const std::string separator = "-----------------------------------";

// Checks one student line: "  N号学生成绩：S分 " with N = student and
// S from 0 to 100, followed by the stop message exactly when S >= 90.
// Sets *excellent and *score.
::testing::AssertionResult checkStudentLine(const std::string &line, int student, bool *excellent,
                                            int *score)
{
    const std::string prefix = "  " + std::to_string(student) + "号学生成绩：";
    if (line.compare(0, prefix.size(), prefix) != 0) {
        return ::testing::AssertionFailure()
               << "not student " << student << ": " << harness::visible(line);
    }
    size_t digitsEnd = prefix.size();
    while (digitsEnd < line.size() && line[digitsEnd] >= '0' && line[digitsEnd] <= '9') {
        digitsEnd++;
    }
    std::string digits = line.substr(prefix.size(), digitsEnd - prefix.size());
    if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) {
        return ::testing::AssertionFailure() << "no score: " << harness::visible(line);
    }
    *score = std::stoi(digits);
    if (*score > 100) {
        return ::testing::AssertionFailure() << "score above 100: " << harness::visible(line);
    }
    *excellent = *score >= 90;
    const std::string rest = std::string("分 ") + (*excellent ? stopMessage : "");
    if (line.substr(digitsEnd) != rest) {
        return ::testing::AssertionFailure()
               << "wrong ending for score " << *score << ": " << harness::visible(line);
    }
    return ::testing::AssertionSuccess();
}

// Checks a whole run and appends the scores it drew to *scores.
::testing::AssertionResult checkRunShape(const harness::Result &result, std::vector<int> *scores)
{
    if (result.status != 0 || !result.errors.empty() || !result.files.empty()) {
        return ::testing::AssertionFailure()
               << "status " << result.status << ", errors " << result.errors;
    }
    std::vector<std::string> lines = harness::consoleLines(result.output);
    size_t next = 0;
    for (int classNo = 1; classNo <= 3; classNo++) {
        const std::string heading = "正在检查" + std::to_string(classNo) + "班学生成绩：";
        if (next >= lines.size() || lines[next] != heading) {
            return ::testing::AssertionFailure() << "missing heading of class " << classNo;
        }
        next++;
        bool excellent = false;
        for (int student = 1; student <= 5 && !excellent; student++) {
            if (next >= lines.size()) {
                return ::testing::AssertionFailure() << "output ends in class " << classNo;
            }
            int score = -1;
            ::testing::AssertionResult line =
                checkStudentLine(lines[next], student, &excellent, &score);
            if (!line) {
                return line << " (class " << classNo << ")";
            }
            scores->push_back(score);
            next++;
        }
        if (next >= lines.size() || lines[next] != separator) {
            return ::testing::AssertionFailure() << "missing separator after class " << classNo;
        }
        next++;
    }
    if (next != lines.size()) {
        return ::testing::AssertionFailure()
               << "more output after the third class: " << harness::visible(lines[next]);
    }
    return ::testing::AssertionSuccess();
}

// Runs a second apart get different seeds from the clock.
TEST(ClassScan, EveryRunHasTheShapeAndFollowsTheStopRule)
{
    const size_t runs = 4;
    std::vector<std::vector<int>> drawn;
    for (size_t run = 0; run < runs; run++) {
        if (run > 0) {
            usleep(1100000);
        }
        std::vector<int> scores;
        EXPECT_TRUE(checkRunShape(harness::runProgram("class_scan", ""), &scores))
            << "run " << run + 1;
        drawn.push_back(scores);
    }
    // With a fixed seed every run would draw the same scores.
    bool allSame = true;
    for (size_t run = 1; run < runs; run++) {
        allSame = allSame && drawn[run] == drawn[0];
    }
    EXPECT_FALSE(allSame) << "four runs in different seconds drew the same scores";
}

// The checker itself must tell good output from bad.
TEST(ClassScanChecker, RejectsBrokenStopRules)
{
    auto shapeOf = [](const std::string &text) {
        harness::Result result;
        result.status = 0;
        result.output = harness::consoleText(text);
        std::vector<int> scores;
        return checkRunShape(result, &scores);
    };
    const std::string stop = "→ 找到优秀学生，停止检查该班级";
    const std::string sep = "-----------------------------------\n";
    const std::string class2 = "正在检查2班学生成绩：\n  1号学生成绩：95分 " + stop + "\n" + sep;
    const std::string class3 = "正在检查3班学生成绩：\n  1号学生成绩：100分 " + stop + "\n" + sep;
    const std::string good = "正在检查1班学生成绩：\n  1号学生成绩：78分 \n  2号学生成绩：90分 " +
                             stop + "\n" + sep + class2 + class3;
    EXPECT_TRUE(shapeOf(good));
    // 89 must not stop the class.
    EXPECT_FALSE(shapeOf("正在检查1班学生成绩：\n  1号学生成绩：89分 " + stop + "\n" + sep +
                         class2 + class3));
    // 90 must stop it.
    EXPECT_FALSE(shapeOf("正在检查1班学生成绩：\n  1号学生成绩：90分 \n  2号学生成绩：1分 " + stop +
                         "\n" + sep + class2 + class3));
    // A line below 90 keeps its trailing space.
    EXPECT_FALSE(shapeOf("正在检查1班学生成绩：\n  1号学生成绩：78分\n  2号学生成绩：90分 " + stop +
                         "\n" + sep + class2 + class3));
    // Class 3 must start again at student 1.
    EXPECT_FALSE(shapeOf("正在检查1班学生成绩：\n  1号学生成绩：95分 " + stop + "\n" + sep +
                         class2 + "正在检查3班学生成绩：\n  2号学生成绩：100分 " + stop + "\n" +
                         sep));
    EXPECT_FALSE(shapeOf(good + "\n"));
}

} // namespace
