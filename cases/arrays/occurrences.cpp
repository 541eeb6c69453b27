// The cases of occurrences, which the test suite and the self-check both run.
#include "cases/tables.h"
#include <string>

namespace cases {

namespace {

using cases::Case;

// The strings and the table below are built from this one. Objects at namespace scope are
// initialised in the order they are defined in a file, so it has to stay above them.
const std::string prompt = "请输入要统计的数字：";

// target is the number as the program prints it, not as it was typed: the input "+7" expects
// found("7", 1), and "5.9" expects found("5", 5) because reading stops at the point.
std::string found(const std::string &target, int count)
{
    return prompt + "数字" + target + "在数组中出现了" + std::to_string(count) + "次\n";
}

// The program returns right after a failed read, so no count line follows the message.
const std::string rejected = prompt + "输入错误！\n";

// The array is 5, 2, 5, 7, 5, 9, 3, 5, 1, 5.
const Case cases[] = {
    {.name = "five_occurs_five_times_first_and_last_included",
     .input = "5\n",
     .output = found("5", 5),
     .description = "5：出现5次（含第一个和最后一个）"},
    {.name = "two_once", .input = "2\n", .output = found("2", 1), .description = "2：出现1次"},
    {.name = "three_once", .input = "3\n", .output = found("3", 1), .description = "3：出现1次"},
    {.name = "seven_once", .input = "7\n", .output = found("7", 1), .description = "7：出现1次"},
    {.name = "nine_once", .input = "9\n", .output = found("9", 1), .description = "9：出现1次"},
    {.name = "one_once_next_to_the_end",
     .input = "1\n",
     .output = found("1", 1),
     .description = "1（倒数第二个）：出现1次"},
    {.name = "four_never", .input = "4\n", .output = found("4", 0), .description = "4：出现0次"},
    {.name = "zero_never", .input = "0\n", .output = found("0", 0), .description = "0：出现0次"},
    {.name = "negative_five_is_not_five",
     .input = "-5\n",
     .output = found("-5", 0),
     .description = "-5：不等于5，出现0次"},
    {.name = "int_min_never",
     .input = "-2147483648\n",
     .output = found("-2147483648", 0),
     .description = "-2147483648：出现0次"},
    {.name = "plus_sign_and_blanks",
     .input = "  +7 \n",
     .output = found("7", 1),
     .description = "“+7”前后有空格：按7统计"},
    {.name = "decimal_is_read_up_to_the_point",
     .input = "5.9\n",
     .output = found("5", 5),
     .description = "5.9：只读5，出现5次"},
    {.name = "letters_are_rejected",
     .input = "five\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "输入字母：输入错误"},
    {.name = "empty_input_is_rejected",
     .inputEnds = true,
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "什么都没输入：输入错误"},
    // 2^32 + 5 would wrap to 5 if it were taken modulo 2^32.
    {.name = "number_beyond_int_is_not_wrapped",
     .input = "4294967301\n",
     .output = rejected,
     .tier = cases::Tier::robust,
     .description = "4294967301超出int：输入错误"},
};

} // namespace

// The rows are copied out of the table, so a caller can change its Program without altering cases.
// The table is initialised at run time, so a call from another file's static initialiser could
// come before it is filled.
Program occurrences()
{
    return {.name = "occurrences",
            .topic = "arrays",
            .readsConsole = true,
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
