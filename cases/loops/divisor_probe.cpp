// The cases of divisor_probe, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// Every expected output opens with this text and no line break after it: what the user types is
// input, so it does not show up in the output. The constant has to stay above the others, which
// are built from it in order of definition when the program starts.
const std::string prompt = "请输入正整数：";
// The prompt is already out when the read fails, so a rejected input still expects it in front of
// the error text.
const std::string rejected = prompt + "输入错误！\n";

// Takes the number as text, so the digits land in the sentence exactly as a row gives them: "97"
// gives the prompt, then 97是素数 and a line break.
std::string saysPrime(const std::string &num)
{
    return prompt + num + "是素数\n";
}

// Numbers below 2 expect this sentence too. 1, 0 and -7 are valid input, so they must not get the
// error text.
std::string saysNotPrime(const std::string &num)
{
    return prompt + num + "不是素数\n";
}

// The largest int is the longest search: 46340 * 46340 = 2147395600 still fits an int, 46341 *
// 46341 = 2147488281 does not, so a test by squaring in int would overflow before it stops.
// 4294967297 is 2^32 + 1; cut to 32 bits it would pass for 1, and the row expects a rejection
// instead. Designators must keep the order in which Case declares its fields.
const Case cases[] = {
    {.name = "two_has_no_trial_divisor",
     .input = "2\n",
     .output = saysPrime("2"),
     .description = "2：是素数，不用试除"},
    {.name = "three_has_no_trial_divisor",
     .input = "3\n",
     .output = saysPrime("3"),
     .description = "3：是素数，不用试除"},
    {.name = "four", .input = "4\n", .output = saysNotPrime("4"), .description = "4：不是素数"},
    // The root itself is tried: squares of primes are caught.
    {.name = "nine_is_three_squared",
     .input = "9\n",
     .output = saysNotPrime("9"),
     .description = "9=3×3：不是素数（试到平方根为止）"},
    {.name = "twenty_five_is_five_squared",
     .input = "25\n",
     .output = saysNotPrime("25"),
     .description = "25=5×5：不是素数"},
    {.name = "forty_nine_is_seven_squared",
     .input = "49\n",
     .output = saysNotPrime("49"),
     .description = "49=7×7：不是素数"},
    {.name = "ninety_seven",
     .input = "97\n",
     .output = saysPrime("97"),
     .description = "97：是素数"},
    {.name = "one", .input = "1\n", .output = saysNotPrime("1"), .description = "1：不是素数"},
    {.name = "zero", .input = "0\n", .output = saysNotPrime("0"), .description = "0：不是素数"},
    {.name = "negative",
     .input = "-7\n",
     .output = saysNotPrime("-7"),
     .description = "负数-7：不是素数"},
    {.name = "smallest_int",
     .input = "-2147483648\n",
     .output = saysNotPrime("-2147483648"),
     .description = "-2147483648：不是素数"},
    {.name = "largest_int_is_prime",
     .input = "2147483647\n",
     .output = saysPrime("2147483647"),
     .description = "2147483647：是素数"},
    // 46337 * 46337 = 2147117569, near the top of the range.
    {.name = "square_of_the_largest_prime_root",
     .input = "2147117569\n",
     .output = saysNotPrime("2147117569"),
     .description = "46337的平方2147117569：不是素数"},
    {.name = "largest_even_int",
     .input = "2147483646\n",
     .output = saysNotPrime("2147483646"),
     .description = "2147483646：不是素数"},
    {.name = "letters_are_rejected",
     .input = "seven\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "输入字母：输入错误"},
    {.name = "no_input_is_rejected",
     .inputEnds = true,
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "什么都没输入：输入错误"},
    {.name = "number_above_int_range_is_rejected",
     .input = "4294967297\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "4294967297超出int：输入错误"},
};

} // namespace

// The rows are taken from the begin to the end of the array, so a new row needs no count changed
// here.
Program divisorProbe()
{
    return {.name = "divisor_probe",
            .topic = "loops",
            .readsConsole = true,
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
