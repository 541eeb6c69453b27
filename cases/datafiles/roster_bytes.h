// The stored form of Student records, built byte by byte for the tables:
// id little-endian, name padded with NULs to 20 bytes, score as its four
// bytes on disk.
#ifndef CASES_DATAFILES_ROSTER_BYTES_H
#define CASES_DATAFILES_ROSTER_BYTES_H

#include "cases/case.h"

#include <string>

inline std::string record(unsigned id, const std::string &name, const char *scoreHex)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((id >> shift) & 0xFF);
    }
    bytes += name;
    bytes.resize(24, '\0');
    bytes += cases::bytesFromHex(scoreHex);
    return bytes;
}

// The sample roster as roster_store writes it: 84 bytes.
inline std::string sampleRoster()
{
    return record(101, "张三", "00 00 B5 42") + record(102, "李四", "00 00 AA 42") +
           record(103, "王五", "00 00 B9 42");
}

// The sample roster after roster_patch: the second score is 95.0.
inline std::string patchedRoster()
{
    return record(101, "张三", "00 00 B5 42") + record(102, "李四", "00 00 BE 42") +
           record(103, "王五", "00 00 B9 42");
}

// What roster_store prints for the sample roster.
inline const std::string rosterTable = "学生信息（二进制读取）：\n"
                                       "学号\t姓名\t成绩\n"
                                       "101\t张三\t90.5\n"
                                       "102\t李四\t85.0\n"
                                       "103\t王五\t92.5\n";

// What roster_patch prints for the sample roster.
inline const std::string patchedOutput = "修改前第2名学生：102, 李四, 85.0\n"
                                         "修改后第2名学生：102, 李四, 95.0\n"
                                         "验证修改结果：102, 李四, 95.0\n";

#endif
