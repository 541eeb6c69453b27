// The cases of alphabet_fill, which the test suite and the self-check both run.
#include "cases/tables.h"
#include "cases/datafiles/text_files.h"

namespace cases {

namespace {

using cases::Case;
using cases::directory;

// The longer file is 56 bytes, two runs of 26 letters each with CR LF. Writing 26 letters over it
// without truncating would leave 30 old bytes, which the after entry rules out.
const Case cases[] = {
    {.name = "writes_26_letters_without_a_line_end",
     .output = alphabetDone,
     .after = {{"test1.txt", letters}},
     .description = "写入A到Z共26个字母，没有换行"},
    {.name = "replaces_a_longer_file",
     .before = {{"test1.txt", letters + "\r\n" + letters + "\r\n"}},
     .output = alphabetDone,
     .after = {{"test1.txt", letters}},
     .description = "已有更长的 test1.txt：换成26个字母"},
    {.name = "directory_in_the_way",
     .before = {{"test1.txt", directory()}},
     .output = "无法打开文件！\n",
     .status = 1,
     .after = {{"test1.txt", directory()}},
     .description = "test1.txt 是文件夹：无法打开文件"},
};

} // namespace

// Copies the table into the record, so it has to run after the table is initialised: a call to
// programs() from another file's static initialiser could come too early.
Program alphabetFill()
{
    return {.name = "alphabet_fill",
            .topic = "datafiles",
            .files = {{.name = "test1.txt", .text = true}},
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
