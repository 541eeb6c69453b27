#include "harness/harness.h"

#include <string>

namespace {

using harness::Case;

const std::string header = "请输入10名学生的成绩（0-100）：\n";

// The prompts for students 1 to count; without echo they run together.
std::string prompts(int count)
{
    std::string text = header;
    for (int student = 1; student <= count; student++) {
        text += "第" + std::to_string(student) + "名学生成绩：";
    }
    return text;
}

std::string bands(int fail, int pass, int excellent)
{
    return prompts(10) + "\n分数段统计：\n0-59分：" + std::to_string(fail) + "人\n60-79分：" +
           std::to_string(pass) + "人\n80-100分：" + std::to_string(excellent) + "人\n";
}

// One score followed by nine scores of 100.
std::string oneThenHundreds(const std::string &score)
{
    std::string input = score + "\n";
    for (int i = 0; i < 9; i++) {
        input += "100\n";
    }
    return input;
}

std::string tenTimes(const std::string &score)
{
    std::string input;
    for (int i = 0; i < 10; i++) {
        input += score + "\n";
    }
    return input;
}

const std::string rejected = "输入错误！\n";

const Case cases[] = {
    {"mixed_scores_out_of_range_too",
     "55\n60\n79\n80\n100\n0\n59\n85\n-5\n120\n",
     {},
     bands(4, 2, 4),
     0,
     {}},
    {"limit_59_is_below_60", oneThenHundreds("59"), {}, bands(1, 0, 9), 0, {}},
    {"limit_60_is_a_pass", oneThenHundreds("60"), {}, bands(0, 1, 9), 0, {}},
    {"limit_79_is_a_pass", oneThenHundreds("79"), {}, bands(0, 1, 9), 0, {}},
    {"limit_80_is_excellent", oneThenHundreds("80"), {}, bands(0, 0, 10), 0, {}},
    {"ten_scores_of_100", tenTimes("100"), {}, bands(0, 0, 10), 0, {}},
    {"ten_scores_of_minus_1", tenTimes("-1"), {}, bands(10, 0, 0), 0, {}},
    {"ten_scores_on_one_line", "90 80 70 60 50 40 30 20 10 0\n", {}, bands(6, 2, 2), 0, {}},
    {"int_limits_are_scores",
     "2147483647 -2147483648 70 70 70 70 70 70 70 70\n",
     {},
     bands(1, 8, 1),
     0,
     {}},
    {"letters_stop_at_that_student", "70\n80\nabc\n", {}, prompts(3) + rejected, 0, {}},
    // 85 is taken, then ".5" is no number.
    {"decimal_score_stops_at_the_next_student", "85.5\n", {}, prompts(2) + rejected, 0, {}},
    {"input_ends_early", "70\n80\n", {}, prompts(3) + rejected, 0, {}},
    {"empty_input", "", {}, prompts(1) + rejected, 0, {}},
    {"number_beyond_int_is_rejected", "1\n2\n3\n4\n2147483648\n", {}, prompts(5) + rejected, 0, {}},
};

class ScoreBands : public ::testing::TestWithParam<Case> {};

TEST_P(ScoreBands, Run)
{
    EXPECT_TRUE(harness::checkRun("score_bands", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, ScoreBands, ::testing::ValuesIn(cases), harness::caseName);

} // namespace
