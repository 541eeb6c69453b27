// text_copy_cmp against its rows, which live in cases/pointers/text_copy_cmp.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class TextCopyCmp : public ::testing::TestWithParam<Case> {};

TEST_P(TextCopyCmp, Run)
{
    EXPECT_TRUE(harness::checkRun("text_copy_cmp", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, TextCopyCmp, ::testing::ValuesIn(cases::textCopyCmp()),
                         harness::caseName);

} // namespace
