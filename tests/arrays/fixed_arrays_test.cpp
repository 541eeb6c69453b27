// The three programs that read nothing and print the same text every run.
#include "cases/cases.h"
#include "harness/harness.h"

#include <string>
#include <vector>

namespace {

using cases::Case;

// Pairs each row with its program's name, since one suite runs several programs and checkRun needs
// both.
struct Program {
    std::string name;
    Case row;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in place of the struct's
// raw bytes.
void PrintTo(const Program &program, std::ostream *out)
{
    *out << program.name;
}

std::vector<Program> programs()
{
    std::vector<Program> all;
    for (const char *name : {"flip_list", "grid_row_totals", "mean_of_list"}) {
        for (const Case &row : *cases::casesFor(name)) {
            all.push_back({.name = name, .row = row});
        }
    }
    return all;
}

class FixedArrays : public ::testing::TestWithParam<Program> {};

TEST_P(FixedArrays, Run)
{
    EXPECT_TRUE(harness::checkRun(GetParam().name, GetParam().row));
}

// GoogleTest needs unique test names within the suite, so two programs must not share a row name.
std::string rowName(const ::testing::TestParamInfo<Program> &param)
{
    return param.param.row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, FixedArrays, ::testing::ValuesIn(programs()), rowName);

} // namespace
