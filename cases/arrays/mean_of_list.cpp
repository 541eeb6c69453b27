// The cases of mean_of_list, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

Program meanOfList()
{
    return {.name = "mean_of_list",
            .topic = "arrays",
            .rows = {{.name = "mean_of_list_shows_two_decimals",
                      .output = "数组元素：10 20 30 40 50 \n平均值：30.00\n",
                      .description = "10到50的平均值：30.00"}}};
}

} // namespace cases
