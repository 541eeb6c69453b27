// letter_grade against its rows, which live in cases/branching/letter_grade.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class LetterGrade : public ::testing::TestWithParam<Case> {};

TEST_P(LetterGrade, Run)
{
    EXPECT_TRUE(harness::checkRun("letter_grade", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, LetterGrade, ::testing::ValuesIn(cases::letterGrade()),
                         harness::caseName);

} // namespace
