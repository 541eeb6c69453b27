// The three array programs that read nothing and print the same text every
// run.
#include "cases/tables.h"

namespace cases {

std::vector<cases::Case> flipList()
{
    return {{.name = "flip_list_reverses_six",
             .output = "原数组：1 2 3 4 5 6 \n反转后：6 5 4 3 2 1 \n",
             .description = "原数组1到6，反转后6到1，每个数后有空格"}};
}

std::vector<cases::Case> gridRowTotals()
{
    return {{.name = "grid_row_totals_sums_each_row",
             .output = "二维数组元素：\n1 2 3 \n4 5 6 \n7 8 9 "
                       "\n第1行元素之和：6\n第2行元素之和：15\n第3行元素之和：24\n",
             .description = "3×3数组：每行之和6、15、24"}};
}

std::vector<cases::Case> meanOfList()
{
    return {{.name = "mean_of_list_shows_two_decimals",
             .output = "数组元素：10 20 30 40 50 \n平均值：30.00\n",
             .description = "10到50的平均值：30.00"}};
}

} // namespace cases
