// 三个名册程序共用的学生记录。记录在内存里的样子就是它在 students.dat
// 里的存法，所以在这里检查它的布局。
#ifndef DATAFILES_STUDENT_H
#define DATAFILES_STUDENT_H

#include <bit>
#include <cstddef>

// The programs pass this struct to fwrite and fread as raw bytes, so changing a field makes
// existing students.dat files unreadable.
struct Student {
    int id;        // 学号
    char name[20]; // GBK 编码的名字，以 NUL 结尾：最多 19 个字节
    float score;   // 成绩
};

static_assert(sizeof(int) == 4 && sizeof(float) == 4,
              "a record stores a 32-bit id and a 32-bit float score");
static_assert(sizeof(Student) == 28, "a stored record is 28 bytes");
// A name of 21 bytes, for example, would push score to offset 28 and the record to 32 bytes.
static_assert(offsetof(Student, id) == 0 && offsetof(Student, name) == 4 &&
                  offsetof(Student, score) == 24,
              "the fields lie at offsets 0, 4 and 24 with no gap");
static_assert(std::endian::native == std::endian::little,
              "students.dat stores id and score little-endian");

#endif
