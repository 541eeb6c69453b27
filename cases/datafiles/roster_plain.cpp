// The cases of roster_plain, which the test suite and the self-check both run.
#include "cases/tables.h"
#include "cases/datafiles/text_files.h"

namespace cases {

namespace {

using cases::Case;
using cases::directory;

// The replaced file mixes a line that would parse as a record with one that would not, so old data
// read back would show in the output. plainTable separates with tabs what textRoster separates
// with spaces, which means the fields are parsed and not just copied.
const Case cases[] = {
    {.name = "writes_lines_and_reads_fields_back",
     .output = plainTable,
     .after = {{"students.txt", textRoster}},
     .description = "写入三行名单，再按字段读出"},
    {.name = "replaces_other_content",
     .before = {{"students.txt", "999 某某 1.0\r\nnot a record\n"}},
     .output = plainTable,
     .after = {{"students.txt", textRoster}},
     .description = "已有别的 students.txt：换成示例名单"},
    {.name = "directory_in_the_way",
     .before = {{"students.txt", directory()}},
     .output = "无法打开文件！\n",
     .status = 1,
     .after = {{"students.txt", directory()}},
     .description = "students.txt 是文件夹：无法打开文件"},
};

} // namespace

// The text mark makes isCourseTextFile accept students.txt.
Program rosterPlain()
{
    return {.name = "roster_plain",
            .topic = "datafiles",
            .files = {{.name = "students.txt", .text = true}},
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
