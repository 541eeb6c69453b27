// The scores are random, so a run is judged by its shape and the stop rule;
// the row's output is one possible run.
#include "cases/shapes.h"
#include "cases/tables.h"

namespace cases {

Program classScan()
{
    const std::string stop = "→ 找到优秀学生，停止检查该班级\n";
    const std::string separator = "-----------------------------------\n";
    return {
        .name = "class_scan",
        .topic = "loops",
        .changesFromRunToRun = true,
        .rows = {{.name = "three_classes_each_stop_at_the_first_excellent_score",
                  .output = "正在检查1班学生成绩：\n  1号学生成绩：78分 \n  2号学生成绩：95分 " +
                            stop + separator +
                            "正在检查2班学生成绩：\n  1号学生成绩：60分 \n  2号学生成绩："
                            "61分 \n  3号学生成绩：62分 \n  4号学生成绩：63分 \n  "
                            "5号学生成绩：64分 \n" +
                            separator + "正在检查3班学生成绩：\n  1号学生成绩：90分 " + stop +
                            separator,
                  .description = "三个班：每班遇到第一个90分以上就停，成绩每次随机",
                  .judge = classScanJudge}}};
}

} // namespace cases
