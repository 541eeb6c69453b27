// The cases of roster_patch, which the test suite and the self-check both run.
#include "cases/tables.h"
#include "cases/datafiles/roster_bytes.h"

namespace cases {

namespace {

using cases::Case;
using cases::directory;

// A record is 28 bytes: 4 of id, 20 of name, 4 of score. This file is therefore 112 bytes, and the
// extra record's score is 80.0.
const std::string fourRecords = sampleRoster() + record(104, "赵六", "00 00 A0 42");
// Built from patchedRoster so that it differs from fourRecords only in the second score, at
// offsets 52 to 55 (28 for the first record plus 24). There 00 00 AA 42, which is 85.0, becomes 00
// 00 BE 42, which is 95.0.
const std::string fourPatched = patchedRoster() + record(104, "赵六", "00 00 A0 42");

// A second record whose name fills all 20 bytes with no NUL.
const std::string fullName =
    record(101, "张三", "00 00 B5 42") + record(102, "ABCDEFGHIJKLMNOPQRST", "00 00 AA 42");
// The 20-byte name fills its field exactly, so record() adds no padding and the score follows the
// last letter directly.
const std::string fullNamePatched =
    record(101, "张三", "00 00 B5 42") + record(102, "ABCDEFGHIJKLMNOPQRST", "00 00 BE 42");

// The size limit is two whole records, 56 bytes. fullName has exactly that and is patched, while
// 55 bytes, 28 bytes and an empty file end with status 1 and unchanged content. The second-run row
// starts from the patched roster and expects the same bytes back, so patching twice must equal
// patching once. In the missing-file row there is no after entry, as the program must not create
// the file.
const Case cases[] = {
    {.name = "changes_only_the_second_score",
     .before = {{"students.dat", sampleRoster()}},
     .output = patchedOutput,
     .after = {{"students.dat", patchedRoster()}},
     .description = "示例名单：第2名成绩改为95.0，只改4个字节"},
    {.name = "second_run_finds_95_already",
     .before = {{"students.dat", patchedRoster()}},
     .output = "修改前第2名学生：102, 李四, 95.0\n"
               "修改后第2名学生：102, 李四, 95.0\n"
               "验证修改结果：102, 李四, 95.0\n",
     .after = {{"students.dat", patchedRoster()}},
     .description = "再运行一次：修改前已是95.0"},
    {.name = "leaves_other_records_of_a_longer_file",
     .before = {{"students.dat", fourRecords}},
     .output = patchedOutput,
     .after = {{"students.dat", fourPatched}},
     .description = "有4条记录：其余记录不变"},
    {.name = "name_without_nul_shows_its_20_bytes",
     .before = {{"students.dat", fullName}},
     .output = "修改前第2名学生：102, ABCDEFGHIJKLMNOPQRST, 85.0\n"
               "修改后第2名学生：102, ABCDEFGHIJKLMNOPQRST, 95.0\n"
               "验证修改结果：102, ABCDEFGHIJKLMNOPQRST, 95.0\n",
     .after = {{"students.dat", fullNamePatched}},
     .tier = cases::Tier::robust,
     .description = "姓名占满20字节没有结束符：只显示这20字节"},
    {.name = "missing_file_is_not_created",
     .output = "无法打开文件！\n",
     .status = 1,
     .description = "没有 students.dat：无法打开文件，也不创建"},
    {.name = "directory_in_the_way",
     .before = {{"students.dat", directory()}},
     .output = "无法打开文件！\n",
     .status = 1,
     .after = {{"students.dat", directory()}},
     .description = "students.dat 是文件夹：无法打开文件"},
    {.name = "one_record_is_too_short_and_stays",
     .before = {{"students.dat", sampleRoster().substr(0, 28)}},
     .output = "读取文件失败！\n",
     .status = 1,
     .after = {{"students.dat", sampleRoster().substr(0, 28)}},
     .tier = cases::Tier::robust,
     .description = "只有1条记录：读取文件失败，文件不变"},
    {.name = "one_byte_short_of_two_records_stays",
     .before = {{"students.dat", sampleRoster().substr(0, 55)}},
     .output = "读取文件失败！\n",
     .status = 1,
     .after = {{"students.dat", sampleRoster().substr(0, 55)}},
     .tier = cases::Tier::robust,
     .description = "差1字节不满2条记录：读取文件失败"},
    {.name = "empty_file_stays_empty",
     .before = {{"students.dat", ""}},
     .output = "读取文件失败！\n",
     .status = 1,
     .after = {{"students.dat", ""}},
     .tier = cases::Tier::robust,
     .description = "空的 students.dat：读取文件失败"},
};

} // namespace

// The file entry leaves out the text mark because the records are binary: a CR LF translation
// could change id or score bytes and shift the offsets.
Program rosterPatch()
{
    return {.name = "roster_patch",
            .topic = "datafiles",
            .files = {{.name = "students.dat"}},
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
