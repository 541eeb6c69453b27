// The cases of sign_check, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// The program prints this with no newline, so the answer follows on the same line of the expected
// output. It stands first because the tables below are built from it in order of definition.
const std::string prompt = "请输入一个整数：";
// Used for a failed read and for a number beyond int alike: the program accepts only a result of 1
// from readInt and gives the same message for anything else.
const std::string rejected = prompt + "输入错误！\n";

// These rows are accepted. 1, 0 and -1 sit where the answer changes, and the two ends of int show
// that the largest and smallest values are still read whole. Where the text is more than an int,
// the part before the point decides: -2.9 is read as -2 and stays negative, but 0.7 is read as 0
// and so is not positive. The row for 42 ends its input without a newline, so the end of input has
// to finish the number.
const Case cases[] = {
    {.name = "positive",
     .input = "5\n",
     .output = prompt + "5是正数\n",
     .description = "5：是正数"},
    {.name = "one_is_positive",
     .input = "1\n",
     .output = prompt + "1是正数\n",
     .description = "1：是正数"},
    {.name = "negative",
     .input = "-3\n",
     .output = prompt + "-3是负数\n",
     .description = "-3：是负数"},
    {.name = "minus_one_is_negative",
     .input = "-1\n",
     .output = prompt + "-1是负数\n",
     .description = "-1：是负数"},
    {.name = "zero",
     .input = "0\n",
     .output = prompt + "输入的数是0\n",
     .description = "0：输入的数是0"},
    {.name = "minus_zero_is_zero",
     .input = "-0\n",
     .output = prompt + "输入的数是0\n",
     .description = "-0：也是0"},
    {.name = "largest_int",
     .input = "2147483647\n",
     .output = prompt + "2147483647是正数\n",
     .description = "2147483647：是正数"},
    {.name = "smallest_int",
     .input = "-2147483648\n",
     .output = prompt + "-2147483648是负数\n",
     .description = "-2147483648：是负数"},
    // The number is printed as read, not as typed.
    {.name = "plus_sign_and_leading_zeros",
     .input = "+007\n",
     .output = prompt + "7是正数\n",
     .description = "+007：显示为7，是正数"},
    {.name = "fraction_is_cut_off",
     .input = "-2.9\n",
     .output = prompt + "-2是负数\n",
     .description = "-2.9：只读-2，是负数"},
    {.name = "fraction_of_zero_is_zero",
     .input = "0.7\n",
     .output = prompt + "输入的数是0\n",
     .description = "0.7：只读0，输入的数是0"},
    {.name = "no_newline_after_the_number",
     .input = "42",
     .inputEnds = true,
     .output = prompt + "42是正数\n",
     .description = "42后面没有换行：是正数"},
};

// What cannot be read as an int is rejected; a number beyond the int range
// is never wrapped into it.
const Case rejections[] = {
    {.name = "one_beyond_the_largest_int",
     .input = "2147483648\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "2147483648超出int：输入错误"},
    {.name = "one_beyond_the_smallest_int",
     .input = "-2147483649\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "-2147483649超出int：输入错误"},
    {.name = "would_wrap_to_minus_one",
     .input = "4294967295\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "4294967295不回绕成-1：输入错误"},
    {.name = "would_wrap_to_zero",
     .input = "4294967296\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "4294967296不回绕成0：输入错误"},
    {.name = "letters",
     .input = "abc\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "输入字母：输入错误"},
    {.name = "chinese_number",
     .input = "五\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "输入汉字“五”：输入错误"},
    {.name = "minus_sign_alone",
     .input = "-\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "只输入负号：输入错误"},
    {.name = "nothing_typed",
     .inputEnds = true,
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "什么都没输入：输入错误"},
};

} // namespace

// The accepted and the rejected rows are kept in separate tables and put together here. The tables
// are filled during static initialisation, so this should be called after that, not from another
// file's initialiser.
Program signCheck()
{
    // Fields that are not named keep their defaults: no data files, no special prompts, and output
    // that is the same from run to run.
    return {.name = "sign_check",
            .topic = "branching",
            .readsConsole = true,
            .rows = joined(cases, rejections)};
}

} // namespace cases
