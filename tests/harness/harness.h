// Runs one built program as a black box and compares what it did with a
// row of a table: standard input, files placed first, expected standard
// output, exit status and the files left afterwards. This is the suite's
// side; the rows are in cases/case.h and the runner in runner/runner.h.
#ifndef TESTS_HARNESS_HARNESS_H
#define TESTS_HARNESS_HARNESS_H

#include "runner/runner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace cases {

// How a row shows in a test's name and messages (found by gtest through
// the row's namespace).
void PrintTo(const Case &row, std::ostream *out);

} // namespace cases

namespace harness {

using cases::Case;
using runner::Result;
using runner::Setup;

// Names a parameterised test after its row.
std::string caseName(const ::testing::TestParamInfo<Case> &info);

// Runs the program on the row and compares output, status, files and
// standard error (which must stay empty). A mismatch names what differs and
// shows both sides as UTF-8 with whitespace made visible.
::testing::AssertionResult checkRun(const std::string &name, const Case &row,
                                    const Setup &setup = {});
::testing::AssertionResult checkResult(const Case &row, const Result &result);

// Tests made from what is built at run time (the programs' tables, which
// are not to be built while the program's globals are): a LateTests object
// at namespace scope has `add` called once the arguments are read, before
// any test is listed or run; `add` calls ::testing::RegisterTest.
struct LateTests {
    explicit LateTests(void (*add)());
};
// Calls every LateTests' function (the harness's main does).
void addLateTests();

} // namespace harness

#endif
