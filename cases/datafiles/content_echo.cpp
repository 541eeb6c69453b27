// The cases of content_echo, which the test suite and the self-check both run.
#include "cases/tables.h"
#include "cases/datafiles/text_files.h"

namespace cases {

namespace {

using cases::Case;
using cases::directory;

// Byte n of the result has the value n, so the NUL comes first. Appending one char at a time keeps
// it, whereas building the string from a C string would stop there.
std::string everyByte()
{
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int value = 0; value <= 255; value++) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// Counts are taken after CR LF has become one newline: AB CR LF is 4 bytes on disk but counts 3,
// and a CR b CR CR LF is 6 bytes but counts 5. The rows whose file holds CR LF set
// windowsTextRead. The newline before the count line is added by the program and not counted, so
// AB CR LF shows two. The count of 4 for the two Chinese characters needs literals compiled as
// GBK, two bytes each; UTF-8 would give 6.
const Case cases[] = {
    {.name = "echoes_the_alphabet",
     .before = {{"test1.txt", letters}},
     .output = "文件内容：" + letters + "\n字符总数：26\n",
     .after = {{"test1.txt", letters}},
     .description = "test1.txt 是A到Z：原样显示，共26个字符"},
    {.name = "empty_file_counts_0",
     .before = {{"test1.txt", ""}},
     .output = "文件内容：\n字符总数：0\n",
     .after = {{"test1.txt", ""}},
     .description = "空的 test1.txt：字符总数为0"},
    {.name = "cr_lf_is_one_newline",
     .before = {{"test1.txt", "AB\r\n"}},
     .output = "文件内容：AB\n\n字符总数：3\n",
     .after = {{"test1.txt", "AB\r\n"}},
     .windowsTextRead = true,
     .description = "AB加回车换行：换行算一个字符，共3个"},
    {.name = "gbk_bytes_count_one_each",
     .before = {{"test1.txt", "张三"}},
     .output = "文件内容：张三\n字符总数：4\n",
     .after = {{"test1.txt", "张三"}},
     .description = "文件里是“张三”：每个字节算一个，共4个"},
    // 0x0A is the only newline and 0x0D stands alone: every byte comes through.
    {.name = "every_byte_value_is_echoed",
     .before = {{"test1.txt", everyByte()}},
     .output = "文件内容：" + everyByte() + "\n字符总数：256\n",
     .after = {{"test1.txt", everyByte()}},
     .tier = cases::Tier::robust,
     .description = "0到255每种字节：全部原样显示，共256个"},
    {.name = "ctrl_z_does_not_end_the_file",
     .before = {{"test1.txt", std::string("ab\x1A\r\ncd")}},
     .output = "文件内容：ab\x1A\ncd\n字符总数：6\n",
     .after = {{"test1.txt", std::string("ab\x1A\r\ncd")}},
     .tier = cases::Tier::robust,
     .windowsTextRead = true,
     .description = "文件中的Ctrl+Z（0x1A）：不算文件结束"},
    {.name = "lone_cr_passes_and_cr_cr_lf_keeps_one_cr",
     .before = {{"test1.txt", "a\rb\r\r\n"}},
     .output = "文件内容：a\rb\r\n\n字符总数：5\n",
     .after = {{"test1.txt", "a\rb\r\r\n"}},
     .tier = cases::Tier::robust,
     .windowsTextRead = true,
     .description = "单独的回车符：原样显示并计数"},
    {.name = "missing_file",
     .output = "无法打开文件！\n",
     .status = 1,
     .description = "没有 test1.txt：无法打开文件"},
    // On Linux fopen opens a directory for reading, whose first read then
    // fails: refusing one is this program's own answer, not the course's.
    {.name = "directory_in_the_way",
     .before = {{"test1.txt", directory()}},
     .output = "无法打开文件！\n",
     .status = 1,
     .after = {{"test1.txt", directory()}},
     .tier = cases::Tier::robust,
     .description = "test1.txt 是文件夹：无法打开文件"},
};

} // namespace

// The after entries repeat the before entries because the program must leave its input as it was.
// A new row with a file needs both.
Program contentEcho()
{
    return {.name = "content_echo",
            .topic = "datafiles",
            .files = {{.name = "test1.txt", .text = true}},
            .rows = {std::begin(cases), std::end(cases)}};
}

} // namespace cases
