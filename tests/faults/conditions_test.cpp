// Faults that only the test suite can set up for the data-file programs, in
// tables of their own: a FIFO or a device in a data file's place, a full
// disk (a file-size limit of 0 bytes, so every write fails as on a full
// disk), a standard stream closed when the program starts, and, on Windows,
// no usable temporary folder.
#include "harness/harness.h"
#include "cases/datafiles/roster_bytes.h"
#include "cases/datafiles/text_files.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using cases::Case;
using cases::fifo;
using cases::symlinkTo;
using cases::Tier;

const std::string echoOutput = "文件内容：" + letters + "\n字符总数：26\n";
const std::string cannotOpen = "无法打开文件！\n";
const std::string writeFailed = "写入文件失败！\n";

struct ProgramCase {
    const char *program;
    Case row;
};

void PrintTo(const ProgramCase &item, std::ostream *out)
{
    *out << item.program << ": ";
    cases::PrintTo(item.row, out);
}

std::string programCaseName(const ::testing::TestParamInfo<ProgramCase> &info)
{
    return std::string(info.param.program) + "_" + info.param.row.name;
}

// A FIFO is refused at once, without waiting for its other end, and so is
// a device: neither is a data file.
const ProgramCase notRegular[] = {
    {.program = "roster_store",
     .row = {.name = "fifo_in_the_way",
             .before = {{"students.dat", fifo()}},
             .output = cannotOpen,
             .status = 1,
             .after = {{"students.dat", fifo()}},
             .tier = Tier::robust,
             .description = "students.dat 是一个命名管道（FIFO）：不是普通文件，立即报告无法打开"}},
    {.program = "roster_patch",
     .row = {.name = "fifo_in_the_way",
             .before = {{"students.dat", fifo()}},
             .output = cannotOpen,
             .status = 1,
             .after = {{"students.dat", fifo()}},
             .tier = Tier::robust,
             .description = "students.dat 是一个命名管道：不会卡住等待，立即报告无法打开"}},
    {.program = "roster_plain",
     .row = {.name = "fifo_in_the_way",
             .before = {{"students.txt", fifo()}},
             .output = cannotOpen,
             .status = 1,
             .after = {{"students.txt", fifo()}},
             .tier = Tier::robust,
             .description = "students.txt 是一个命名管道：立即报告无法打开"}},
    {.program = "alphabet_fill",
     .row = {.name = "fifo_in_the_way",
             .before = {{"test1.txt", fifo()}},
             .output = cannotOpen,
             .status = 1,
             .after = {{"test1.txt", fifo()}},
             .tier = Tier::robust,
             .description = "test1.txt 是一个命名管道：不谎称写入成功，报告无法打开"}},
    {.program = "content_echo",
     .row = {.name = "fifo_in_the_way",
             .before = {{"test1.txt", fifo()}},
             .output = cannotOpen,
             .status = 1,
             .after = {{"test1.txt", fifo()}},
             .tier = Tier::robust,
             .description = "test1.txt 是一个命名管道：不会一直等待，立即报告无法打开"}},
    {.program = "line_store",
     .row = {.name = "fifo_in_the_way",
             .before = {{"test2.txt", fifo()}},
             .output = cannotOpen,
             .status = 1,
             .after = {{"test2.txt", fifo()}},
             .tier = Tier::robust,
             .description = "test2.txt 是一个命名管道：立即报告无法打开"}},
    // Writing to /dev/null would succeed and read back nothing.
    {.program = "line_store",
     .row = {.name = "device_in_the_way",
             .before = {{"test2.txt", symlinkTo("/dev/null")}},
             .output = cannotOpen,
             .status = 1,
             .after = {{"test2.txt", symlinkTo("/dev/null")}},
             .tier = Tier::robust,
             .description = "test2.txt 指向设备 /dev/null：不是普通文件，报告无法打开"}},
    {.program = "roster_store",
     .row = {.name = "device_in_the_way",
             .before = {{"students.dat", symlinkTo("/dev/zero")}},
             .output = cannotOpen,
             .status = 1,
             .after = {{"students.dat", symlinkTo("/dev/zero")}},
             .tier = Tier::robust,
             .description = "students.dat 指向设备 /dev/zero：不是普通文件，报告无法打开"}},
};

class NotRegular : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(NotRegular, Run)
{
    EXPECT_TRUE(harness::checkRun(GetParam().program, GetParam().row));
}

INSTANTIATE_TEST_SUITE_P(Table, NotRegular, ::testing::ValuesIn(notRegular), programCaseName);

// Every write fails, as on a full disk: no success is claimed, and the
// file that was created stays empty.
const ProgramCase fullDisk[] = {
    {.program = "roster_store",
     .row = {.name = "full_disk_is_reported_not_read_back",
             .output = writeFailed,
             .status = 1,
             .after = {{"students.dat", ""}},
             .tier = Tier::robust,
             .description = "磁盘已满：写不进去就报告写入失败，不再读回"}},
    // The read succeeds; the record written back over itself does not.
    {.program = "roster_patch",
     .row = {.name = "full_disk_after_the_first_line",
             .before = {{"students.dat", sampleRoster()}},
             .output = "修改前第2名学生：102, 李四, 85.0\n" + writeFailed,
             .status = 1,
             .after = {{"students.dat", sampleRoster()}},
             .tier = Tier::robust,
             .description = "磁盘已满：读出了第2条记录，写回失败，不说“修改后”，文件不变"}},
    {.program = "roster_plain",
     .row = {.name = "full_disk_is_reported_not_read_back",
             .output = writeFailed,
             .status = 1,
             .after = {{"students.txt", ""}},
             .tier = Tier::robust,
             .description = "磁盘已满：写不进去就报告写入失败，不再读回"}},
    {.program = "alphabet_fill",
     .row = {.name = "full_disk_is_no_success",
             .output = writeFailed,
             .status = 1,
             .after = {{"test1.txt", ""}},
             .tier = Tier::robust,
             .description = "磁盘已满：不谎称写入成功"}},
    {.program = "line_store",
     .row = {.name = "full_disk_is_reported_not_read_back",
             .output = writeFailed,
             .status = 1,
             .after = {{"test2.txt", ""}},
             .tier = Tier::robust,
             .description = "磁盘已满：写不进去就报告写入失败，不再读回"}},
};

class FullDisk : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(FullDisk, Run)
{
    const ProgramCase &item = GetParam();
    if (!runner::settings().launcher.empty()) {
        // The Wine server must already run, outside the limit: a server
        // that a limited run started could not write its own files.
        runner::runProgram(item.program, "", item.row.before);
    }
    EXPECT_TRUE(harness::checkRun(item.program, item.row, {.fileSizeLimit = 0}));
}

INSTANTIATE_TEST_SUITE_P(Table, FullDisk, ::testing::ValuesIn(fullDisk), programCaseName);

// A normal run of each program. Started with a standard stream closed, it
// must leave its files exactly so: no data file may get the descriptor of a
// console stream, or the console lines would be written into it (which
// shows at once when standard output is line-buffered, as under stdbuf -oL).
const ProgramCase normalRuns[] = {
    {.program = "roster_store",
     .row = {.name = "normal_run",
             .output = rosterTable,
             .after = {{"students.dat", sampleRoster()}}}},
    {.program = "roster_patch",
     .row = {.name = "normal_run",
             .before = {{"students.dat", sampleRoster()}},
             .output = patchedOutput,
             .after = {{"students.dat", patchedRoster()}}}},
    {.program = "roster_plain",
     .row = {.name = "normal_run", .output = plainTable, .after = {{"students.txt", textRoster}}}},
    {.program = "alphabet_fill",
     .row = {.name = "normal_run", .output = alphabetDone, .after = {{"test1.txt", letters}}}},
    {.program = "content_echo",
     .row = {.name = "normal_run",
             .before = {{"test1.txt", letters}},
             .output = echoOutput,
             .after = {{"test1.txt", letters}}}},
    {.program = "line_store",
     .row = {.name = "normal_run", .output = lineOutput, .after = {{"test2.txt", lineFile}}}},
};

const char *const streamNames[] = {"stdin", "stdout", "stderr"};

class ClosedStream : public ::testing::TestWithParam<std::tuple<ProgramCase, int>> {};

TEST_P(ClosedStream, LeavesTheFilesAsANormalRun)
{
    auto [normal, stream] = GetParam();
    Case row = normal.row;
    row.name = std::string(streamNames[stream]) + "_closed";
    if (stream == 1) {
        row.output = ""; // what it prints goes nowhere
    }
    runner::Setup setup{.closedStream = stream, .lineBufferedOutput = true};
    EXPECT_TRUE(harness::checkRun(normal.program, row, setup));
}

std::string closedStreamName(const ::testing::TestParamInfo<std::tuple<ProgramCase, int>> &info)
{
    return std::string(std::get<0>(info.param).program) + "_" +
           streamNames[std::get<1>(info.param)] + "_closed";
}

INSTANTIATE_TEST_SUITE_P(Table, ClosedStream,
                         ::testing::Combine(::testing::ValuesIn(normalRuns),
                                            ::testing::Values(0, 1, 2)),
                         closedStreamName);

// On Windows a text file is read without a temporary copy unless it holds a
// 0x1A byte. Under a Wine prefix whose Temp folder is missing, the programs
// that read text files work as usual, and a file with 0x1A, which can then
// not be copied, is read in the runtime's own text mode, which ends at 0x1A.
class NoTemporaryFolder : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!runner::settings().windows) {
            GTEST_SKIP() << "the temporary folder matters to the Windows programs only";
        }
        const char *current = getenv("WINEPREFIX");
        const char *home = getenv("HOME");
        std::string source =
            current != nullptr ? current : std::string(home ? home : "") + "/.wine";
        prefix = source + "-notemp-" + std::to_string(getpid());
        // Hard links where the file system allows them (the programs do not
        // write into the prefix), real copies of the registry, which the
        // Wine server rewrites; then the Temp folder goes.
        std::string command =
            "rm -rf '" + prefix + "' && (cp -al '" + source + "' '" + prefix +
            "' 2>/dev/null || cp -a '" + source + "' '" + prefix + "') && for f in '" + prefix +
            "'/*.reg; do cp --remove-destination '" + source +
            "'/\"$(basename \"$f\")\" \"$f\"; done && rm -rf '" + prefix + "'/drive_c/users/*/Temp";
        ASSERT_EQ(system(command.c_str()), 0) << command;
    }

    void TearDown() override
    {
        if (!prefix.empty()) {
            std::string command =
                "WINEPREFIX='" + prefix + "' wineserver -k 2>/dev/null; rm -rf '" + prefix + "'";
            EXPECT_EQ(system(command.c_str()), 0) << command;
        }
    }

    runner::Setup setup() const
    {
        return {.environment = {"WINEPREFIX=" + prefix}};
    }

    std::string prefix;
};

TEST_F(NoTemporaryFolder, TextFilesAreReadAsUsual)
{
    EXPECT_TRUE(harness::checkRun("content_echo",
                                  {.name = "cr_lf_is_one_newline",
                                   .before = {{"test1.txt", "AB\r\n"}},
                                   .output = "文件内容：AB\n\n字符总数：3\n",
                                   .after = {{"test1.txt", "AB\r\n"}}},
                                  setup()));
    EXPECT_TRUE(harness::checkRun("roster_plain",
                                  {.name = "writes_lines_and_reads_fields_back",
                                   .output = plainTable,
                                   .after = {{"students.txt", textRoster}}},
                                  setup()));
    EXPECT_TRUE(harness::checkRun("line_store",
                                  {.name = "writes_three_lines_and_prints_them",
                                   .output = lineOutput,
                                   .after = {{"test2.txt", lineFile}}},
                                  setup()));
}

TEST_F(NoTemporaryFolder, CtrlZEndsTheReadingWhenNoCopyCanBeMade)
{
    const std::string withCtrlZ = "ab\x1A\r\ncd";
    EXPECT_TRUE(harness::checkRun("content_echo",
                                  {.name = "ctrl_z_ends_the_file_without_a_copy",
                                   .before = {{"test1.txt", withCtrlZ}},
                                   .output = "文件内容：ab\n字符总数：2\n",
                                   .after = {{"test1.txt", withCtrlZ}}},
                                  setup()));
}

} // namespace
