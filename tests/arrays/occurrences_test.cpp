// occurrences against its rows, which live in cases/arrays/occurrences.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

#include <string>

namespace {

using cases::Case;

class Occurrences : public ::testing::TestWithParam<Case> {};

TEST_P(Occurrences, Run)
{
    EXPECT_TRUE(harness::checkRun("occurrences", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, Occurrences, ::testing::ValuesIn(cases::occurrences()),
                         harness::caseName);

} // namespace
