// One student's record, shared by the roster programs. Its image in memory is
// its stored form in students.dat, so the layout is checked here.
#ifndef DATAFILES_STUDENT_H
#define DATAFILES_STUDENT_H

#include <bit>
#include <cstddef>

struct Student {
    int id;        // student number
    char name[20]; // GBK text, NUL-terminated: at most 19 bytes
    float score;
};

static_assert(sizeof(int) == 4 && sizeof(float) == 4,
              "a record stores a 32-bit id and a 32-bit float score");
static_assert(sizeof(Student) == 28, "a stored record is 28 bytes");
static_assert(offsetof(Student, id) == 0 && offsetof(Student, name) == 4 &&
                  offsetof(Student, score) == 24,
              "the fields lie at offsets 0, 4 and 24 with no gap");
static_assert(std::endian::native == std::endian::little,
              "students.dat stores id and score little-endian");

#endif
