// The text files that alphabet_fill and line_store write and what the two
// programs print, shared by their tables and the fault matrix.
#ifndef TESTS_DATAFILES_TEXT_FILES_H
#define TESTS_DATAFILES_TEXT_FILES_H

#include <string>

// test1.txt as alphabet_fill leaves it: 26 bytes, no line end.
inline const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline const std::string alphabetDone = "文件创建成功，已写入A-Z！\n";

// test2.txt: three lines, each ended by CR LF on disk, 27 bytes.
inline const std::string lineFile = "张三 20\r\n李四 21\r\n王五 22\r\n";
inline const std::string lineOutput = "文件内容：\n张三 20\n李四 21\n王五 22\n";

#endif
