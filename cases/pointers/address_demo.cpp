// The address is the runtime's own %p text and may change from run to run,
// so a run is judged by its shape; the row's output is one possible run.
#include "cases/shapes.h"
#include "cases/tables.h"

namespace cases {

Program addressDemo()
{
    return {.name = "address_demo",
            .topic = "pointers",
            .changesFromRunToRun = true,
            .rows = {{.name = "shows_one_address_twice_and_the_write_through_the_pointer",
                      .output =
                          "变量num的初始值：10\n通过指针访问num的值：10\n变量num的地址：0061FE88\n"
                          "指针p存储的地址：0061FE88\n通过指针修改后，num的值：20\n",
                      .description = "同一个地址显示两次，通过指针把num改成20",
                      .judge = addressDemoShape}}};
}

} // namespace cases
