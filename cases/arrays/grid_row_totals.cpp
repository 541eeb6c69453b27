// The cases of grid_row_totals, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

Program gridRowTotals()
{
    return {.name = "grid_row_totals",
            .topic = "arrays",
            .rows = {{.name = "grid_row_totals_sums_each_row",
                      .output = "二维数组元素：\n1 2 3 \n4 5 6 \n7 8 9 "
                                "\n第1行元素之和：6\n第2行元素之和：15\n第3行元素之和：24\n",
                      .description = "3×3数组：每行之和6、15、24"}}};
}

} // namespace cases
