// The scores are random, so each run is checked for its shape and the stop
// rule (the shared shape check) rather than for particular numbers.
#include "cases/cases.h"
#include "cases/shapes.h"
#include "harness/harness.h"

#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Checks a whole run and appends the scores it drew to *scores.
::testing::AssertionResult checkRunShape(const runner::Result &result, std::vector<int> *scores)
{
    if (result.status != 0 || !result.errors.empty() || !result.files.empty()) {
        return ::testing::AssertionFailure()
               << "status " << result.status << ", errors " << result.errors;
    }
    std::string wrong = cases::classScanShape(result.output, runner::consoleText("\n"), scores);
    if (!wrong.empty()) {
        return ::testing::AssertionFailure() << runner::visible(wrong) << "\n"
                                             << runner::visible(result.output);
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
        EXPECT_TRUE(checkRunShape(runner::runProgram("class_scan", ""), &scores))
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
        runner::Result result;
        result.status = 0;
        result.output = runner::consoleText(text);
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
    // The example in the shared row has the shape itself.
    EXPECT_TRUE(shapeOf(cases::casesFor("class_scan")->front().output));
}

} // namespace
