// The data-file programs against the faults a file can have. Each cell says
// where its row is: "here" (this table), "cond" (conditions_test.cpp: faults
// that only the test suite can set up), or the program's own table in
// cases/datafiles/, or "-" when the fault cannot reach the program.
//
//                 missing  directory  FIFO  full disk  short    longer   junk     name w/o NUL
// roster_store    own(1)   own        cond  cond       here     own      here     -(2)
// roster_patch    own      own        cond  cond       own      own      here     own
// roster_plain    own(1)   own        cond  cond       own(3)   own(3)   own(3)   -(2)
// alphabet_fill   own(1)   own        cond  cond       here     own      here     -
// content_echo    own      own        cond  -(4)       own(5)   here     own      -
// line_store      own(1)   own        cond  cond       here     own(3)   here     -
//
// A standard stream closed at the start is in conditions_test.cpp for all six.
// (1) the file is created: the program's first row starts without it.
// (2) the program writes the records it reads back, so every name it reads
//     has its NUL; a file left there before is replaced.
// (3) a file left there before is replaced: "replaces_other_content".
// (4) content_echo only reads.
// (5) the empty file.
#include "cases/tables.h"
#include "cases/datafiles/roster_bytes.h"
#include "cases/datafiles/text_files.h"
#include <string>

#include <cstring>

namespace cases {

namespace {

using cases::Case;

// Bytes that no program wrote: the stray bytes a damaged file holds.
const std::string junk = cases::bytesFromHex(
    "FF FE 00 1A 0D 0A 0D 80 81 C4 E3 7F 09 00 00 00 1B 5B 33 31 6D 25 73 25 6E 41");

// A file that is no roster: 64 bytes, where the second record's place holds
// id -1 (FF FF FF FF), a name of 20 stray bytes with no NUL (half a GBK
// character, 0x1A, 0x7F, a tab, "%s%n", escape) and the score bytes
// 41 41 41 41, the float 12.078431 (exponent 3, mantissa 0x414141).
const std::string junkName =
    cases::bytesFromHex("C4 1A 7F 09 25 73 25 6E 1B FE FE 80 81 41 42 43 44 45 46 47");
const std::string junkRoster = std::string(28, '\xA5') + cases::bytesFromHex("FF FF FF FF") +
                               junkName + cases::bytesFromHex("41 41 41 41") + "tail";
const std::string junkRosterPatched = std::string(28, '\xA5') + cases::bytesFromHex("FF FF FF FF") +
                                      junkName + cases::bytesFromHex("00 00 BE 42") + "tail";

// 4095 letters, then CR LF across the end of a 4096-byte read, then more.
const std::string longText = std::string(4095, 'x') + "\r\n" + std::string(5000, 'y');

const FaultCase cases[] = {
    {.program = "roster_store",
     .row = {.name = "shorter_than_one_record_is_replaced",
             .before = {{"students.dat", sampleRoster().substr(0, 27)}},
             .output = rosterTable,
             .after = {{"students.dat", sampleRoster()}},
             .description = "不满一条记录的文件：换成示例名单"}},
    {.program = "roster_store",
     .row = {.name = "junk_is_replaced",
             .before = {{"students.dat", junk}},
             .output = rosterTable,
             .after = {{"students.dat", sampleRoster()}},
             .description = "杂乱字节的 students.dat：换成示例名单"}},

    {.program = "roster_patch",
     .row = {.name = "junk_changes_only_the_four_score_bytes",
             .before = {{"students.dat", junkRoster}},
             .output = "修改前第2名学生：-1, " + junkName + ", 12.1\n" + "修改后第2名学生：-1, " +
                       junkName + ", 95.0\n" + "验证修改结果：-1, " + junkName + ", 95.0\n",
             .after = {{"students.dat", junkRosterPatched}},
             .tier = cases::Tier::robust,
             .description = "杂乱字节的记录：只改成绩的4个字节"}},

    {.program = "alphabet_fill",
     .row = {.name = "shorter_file_is_replaced",
             .before = {{"test1.txt", "ABC"}},
             .output = alphabetDone,
             .after = {{"test1.txt", letters}},
             .description = "已有更短的 test1.txt：换成26个字母"}},
    {.program = "alphabet_fill",
     .row = {.name = "junk_is_replaced",
             .before = {{"test1.txt", junk}},
             .output = alphabetDone,
             .after = {{"test1.txt", letters}},
             .description = "杂乱字节的 test1.txt：换成26个字母"}},

    {.program = "content_echo",
     .row = {.name = "file_longer_than_a_read_with_cr_lf_across_it",
             .before = {{"test1.txt", longText}},
             .output = "文件内容：" + std::string(4095, 'x') + "\n" + std::string(5000, 'y') +
                       "\n字符总数：9096\n",
             .after = {{"test1.txt", longText}},
             .windowsTextRead = true,
             .description = "9千多字节的文件：回车换行算一个字符"}},

    {.program = "line_store",
     .row = {.name = "half_a_character_is_replaced",
             .before = {{"test2.txt", "\xD5"}},
             .output = lineOutput,
             .after = {{"test2.txt", lineFile}},
             .description = "只有半个汉字的 test2.txt：换成三行"}},
    {.program = "line_store",
     .row = {.name = "junk_is_replaced",
             .before = {{"test2.txt", junk}},
             .output = lineOutput,
             .after = {{"test2.txt", lineFile}},
             .description = "杂乱字节的 test2.txt：换成三行"}},
};

} // namespace

std::vector<FaultCase> faultMatrix()
{
    return {std::begin(cases), std::end(cases)};
}

std::vector<cases::Case> faultRows(const std::string &program)
{
    std::vector<cases::Case> rows;
    for (const FaultCase &fault : cases) {
        if (program == fault.program) {
            rows.push_back(fault.row);
        }
    }
    return rows;
}

} // namespace cases
