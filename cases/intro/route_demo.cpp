// The cases of route_demo, which the test suite and the self-check both run.
#include "cases/tables.h"

namespace cases {

namespace {

using cases::Case;

// B by its direct road of 10; C through B, 10 + 5 = 15, shorter than its
// direct road of 20. The arrow is one GBK character.
const std::string output = "从A到B的最短距离：10米，路径：A→B\n"
                           "从A到C的最短距离：15米，路径：A→B→C\n";

const Case cases[] = {
    {.name = "prints_the_two_routes",
     .output = output,
     .description = "输出到B和到C的最短距离和路径"},
    {.name = "reads_no_input",
     .input = "1 2\n",
     .output = output,
     .description = "输入的内容一个字节也不读，照样打印两条路线",
     .readsNoInput = true},
};

} // namespace

Program routeDemo()
{
    return {.name = "route_demo", .topic = "intro", .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
