// The cases of flip_list, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

Program flipList()
{
    return {.name = "flip_list",
            .topic = "arrays",
            .rows = {{.name = "flip_list_reverses_six",
                      .output = "原数组：1 2 3 4 5 6 \n反转后：6 5 4 3 2 1 \n",
                      .description = "原数组1到6，反转后6到1，每个数后有空格"}}};
}

} // namespace cases
