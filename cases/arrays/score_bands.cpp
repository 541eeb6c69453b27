// The cases of score_bands, which the test suite and the self-check both run.
#include "cases/tables.h"
#include <string>

namespace cases {

namespace {

using cases::Case;

// This line ends with a newline, but the prompts after it do not. Defined first because the
// table's rows are built from it while the file's objects are initialised in order.
const std::string header = "请输入10名学生的成绩（0-100）：\n";

// The prompts for students 1 to count; without echo they run together.
std::string prompts(int count)
{
    // count includes the student whose score could not be read, because the prompt is printed
    // before the read: letters as the third score expect prompts(3). With empty input the first
    // prompt still appears, so that row uses prompts(1).
    std::string text = header;
    for (int student = 1; student <= count; student++) {
        text += "第" + std::to_string(student) + "名学生成绩：";
    }
    return text;
}

// The program counts after the tenth score is in, so all ten prompts come before the totals. The
// newline in front of the heading ends the line of prompts. The three numbers have to add up to
// 10.
std::string bands(int fail, int pass, int excellent)
{
    return prompts(10) + "\n分数段统计：\n0-59分：" + std::to_string(fail) + "人\n60-79分：" +
           std::to_string(pass) + "人\n80-100分：" + std::to_string(excellent) + "人\n";
}

// One score followed by nine scores of 100.
std::string oneThenHundreds(const std::string &score)
{
    // The nine scores of 100 give the top band 9, so the totals show where the one score under
    // test went: 59 gives 1, 0, 9 and 80 gives 0, 0, 10.
    std::string input = score + "\n";
    for (int i = 0; i < 9; i++) {
        input += "100\n";
    }
    return input;
}

std::string tenTimes(const std::string &score)
{
    // Puts the whole class into one band, so that band must reach 10 and the other two must stay
    // at 0.
    std::string input;
    for (int i = 0; i < 10; i++) {
        input += score + "\n";
    }
    return input;
}

// Holds no prompts, because their number depends on where reading stopped; the rows put prompts(n)
// in front.
const std::string rejected = "输入错误！\n";

// In the first row 55, 0, 59 and -5 are below 60, 60 and 79 are in the middle band, and 80, 100,
// 85 and 120 are at the top, which makes 4, 2, 4. It fixes that scores outside 0-100 are counted,
// not refused.
const Case cases[] = {
    {.name = "mixed_scores_out_of_range_too",
     .input = "55\n60\n79\n80\n100\n0\n59\n85\n-5\n120\n",
     .output = bands(4, 2, 4),
     .description = "示例的十个成绩（含-5和120）：4、2、4人"},
    {.name = "limit_59_is_below_60",
     .input = oneThenHundreds("59"),
     .output = bands(1, 0, 9),
     .description = "59：算在0-59分"},
    {.name = "limit_60_is_a_pass",
     .input = oneThenHundreds("60"),
     .output = bands(0, 1, 9),
     .description = "60：算在60-79分"},
    {.name = "limit_79_is_a_pass",
     .input = oneThenHundreds("79"),
     .output = bands(0, 1, 9),
     .description = "79：算在60-79分"},
    {.name = "limit_80_is_excellent",
     .input = oneThenHundreds("80"),
     .output = bands(0, 0, 10),
     .description = "80：算在80-100分"},
    {.name = "ten_scores_of_100",
     .input = tenTimes("100"),
     .output = bands(0, 0, 10),
     .description = "十个100分：0、0、10人"},
    {.name = "ten_scores_of_minus_1",
     .input = tenTimes("-1"),
     .output = bands(10, 0, 0),
     .description = "十个-1分：10、0、0人"},
    {.name = "ten_scores_on_one_line",
     .input = "90 80 70 60 50 40 30 20 10 0\n",
     .output = bands(6, 2, 2),
     .description = "十个成绩写在一行：提示连在一起"},
    {.name = "int_limits_are_scores",
     .input = "2147483647 -2147483648 70 70 70 70 70 70 70 70\n",
     .output = bands(1, 8, 1),
     .description = "int的最大值和最小值：也照常分段"},
    {.name = "letters_stop_at_that_student",
     .input = "70\n80\nabc\n",
     .output = prompts(3) + rejected,
     .tier = cases::Tier::robust,
     .description = "第3个成绩是字母：输入错误"},
    // 85 is taken, then ".5" is no number.
    {.name = "decimal_score_stops_at_the_next_student",
     .input = "85.5\n",
     .output = prompts(2) + rejected,
     .tier = cases::Tier::robust,
     .description = "85.5：读了85，第2个成绩输入错误"},
    {.name = "input_ends_early",
     .input = "70\n80\n",
     .inputEnds = true,
     .output = prompts(3) + rejected,
     .tier = cases::Tier::robust,
     .description = "只输入两个成绩：输入错误"},
    {.name = "empty_input",
     .inputEnds = true,
     .output = prompts(1) + rejected,
     .tier = cases::Tier::robust,
     .description = "什么都没输入：输入错误"},
    {.name = "number_beyond_int_is_rejected",
     .input = "1\n2\n3\n4\n2147483648\n",
     .output = prompts(5) + rejected,
     .tier = cases::Tier::robust,
     .description = "第5个成绩超出int：输入错误"},
};

} // namespace

// The question put to each student has none of the words that usually mark a prompt, so its shape
// is given here: "第3名学生成绩：" starts with 第 and holds 成绩.
Program scoreBands()
{
    return {.name = "score_bands",
            .topic = "arrays",
            .readsConsole = true,
            .prompts = {{.starts = "第", .holds = "成绩"}},
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
