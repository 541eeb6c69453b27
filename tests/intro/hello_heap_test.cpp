// hello_heap against its rows, which live in cases/intro/hello_heap.cpp.
#include "cases/tables.h"
#include "harness/harness.h"

namespace {

using cases::Case;

class HelloHeap : public ::testing::TestWithParam<Case> {};

TEST_P(HelloHeap, Run)
{
    EXPECT_TRUE(harness::checkRun("hello_heap", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, HelloHeap, ::testing::ValuesIn(cases::helloHeap()),
                         harness::caseName);

} // namespace
