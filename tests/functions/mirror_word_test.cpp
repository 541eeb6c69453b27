// mirror_word against its rows, which live in cases/functions/mirror_word.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

#include <algorithm>
#include <string>

namespace {

using cases::Case;

class MirrorWord : public ::testing::TestWithParam<Case> {};

TEST_P(MirrorWord, Run)
{
    EXPECT_TRUE(harness::checkRun("mirror_word", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, MirrorWord, ::testing::ValuesIn(cases::mirrorWord()),
                         harness::caseName);

} // namespace
