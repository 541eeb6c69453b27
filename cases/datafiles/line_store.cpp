// The cases of line_store, which the test suite and the self-check both run.
#include "cases/tables.h"
#include "cases/datafiles/text_files.h"

namespace cases {

namespace {

using cases::Case;
using cases::directory;

// The old content is 202 bytes against the 27 of lineFile, so a write that did not truncate would
// leave a tail. lineFile ends its lines with CR LF and lineOutput with a bare newline, so the rows
// cover the translation both ways.
const Case cases[] = {
    {.name = "writes_three_lines_and_prints_them",
     .output = lineOutput,
     .after = {{"test2.txt", lineFile}},
     .description = "写入三行，再逐行读出显示"},
    {.name = "replaces_other_content",
     .before = {{"test2.txt", std::string(200, 'x') + "\n\n"}},
     .output = lineOutput,
     .after = {{"test2.txt", lineFile}},
     .description = "已有别的 test2.txt：换成这三行"},
    {.name = "directory_in_the_way",
     .before = {{"test2.txt", directory()}},
     .output = "无法打开文件！\n",
     .status = 1,
     .after = {{"test2.txt", directory()}},
     .description = "test2.txt 是文件夹：无法打开文件"},
};

} // namespace

// casesFor appends the line_store rows of the fault matrix after these.
Program lineStore()
{
    return {.name = "line_store",
            .topic = "datafiles",
            .files = {{.name = "test2.txt", .text = true}},
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
