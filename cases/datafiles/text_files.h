// The text files that roster_plain, alphabet_fill and line_store write and
// what the programs print, shared by their tables and the fault tables.
#ifndef CASES_DATAFILES_TEXT_FILES_H
#define CASES_DATAFILES_TEXT_FILES_H

#include <string>

// students.txt: three lines, each ended by CR LF on disk, 45 bytes.
inline const std::string textRoster = "101 张三 90.5\r\n102 李四 85.0\r\n103 王五 92.5\r\n";
inline const std::string plainTable = "学生信息：\n"
                                      "学号\t姓名\t成绩\n"
                                      "101\t张三\t90.5\n"
                                      "102\t李四\t85.0\n"
                                      "103\t王五\t92.5\n";

// test1.txt as alphabet_fill leaves it: 26 bytes, no line end.
inline const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline const std::string alphabetDone = "文件创建成功，已写入A-Z！\n";

// test2.txt: three lines, each ended by CR LF on disk, 27 bytes.
inline const std::string lineFile = "张三 20\r\n李四 21\r\n王五 22\r\n";
inline const std::string lineOutput = "文件内容：\n张三 20\n李四 21\n王五 22\n";

#endif
