// The cases of roster_store, which the test suite and the self-check both run.
#include "cases/tables.h"
#include "cases/datafiles/roster_bytes.h"

namespace cases {

namespace {

using cases::Case;
using cases::directory;

// Six records take 168 bytes, so a write without truncation would leave 84 old bytes behind the
// new roster. The patched file has the same 84-byte size as the sample and differs in one byte, AA
// against BE at offset 54, so only a comparison of content can tell that it was replaced.
const Case cases[] = {
    {.name = "writes_and_reads_back_the_sample_roster",
     .output = rosterTable,
     .after = {{"students.dat", sampleRoster()}},
     .description = "写入三条记录（84字节），再逐条读出"},
    {.name = "replaces_a_longer_file",
     .before = {{"students.dat", sampleRoster() + sampleRoster()}},
     .output = rosterTable,
     .after = {{"students.dat", sampleRoster()}},
     .description = "已有6条记录的文件：换成示例名单"},
    {.name = "replaces_a_patched_file",
     .before = {{"students.dat", patchedRoster()}},
     .output = rosterTable,
     .after = {{"students.dat", sampleRoster()}},
     .description = "roster_patch 改过的文件：恢复示例名单"},
    {.name = "directory_in_the_way",
     .before = {{"students.dat", directory()}},
     .output = "无法打开文件！\n",
     .status = 1,
     .after = {{"students.dat", directory()}},
     .description = "students.dat 是文件夹：无法打开文件"},
};

} // namespace

// students.dat carries no text mark, so facts_main lists it as file: and not text-file:.
Program rosterStore()
{
    return {.name = "roster_store",
            .topic = "datafiles",
            .files = {{.name = "students.dat"}},
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
