// The data-file programs against the faults a file can have: the rows are
// shared with the self-check, in cases/datafiles/faults.cpp, which
// also holds the matrix of where each fault is tested.
#include "cases/tables.h"
#include "harness/harness.h"

namespace cases {

// Found by the argument's namespace when a test's name is printed.
void PrintTo(const FaultCase &fault, std::ostream *out)
{
    *out << fault.program << ": ";
    cases::PrintTo(fault.row, out);
}

} // namespace cases

namespace {

using cases::FaultCase;

std::string faultName(const ::testing::TestParamInfo<FaultCase> &info)
{
    return std::string(info.param.program) + "_" + info.param.row.name;
}

class FaultMatrix : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultMatrix, Run)
{
    EXPECT_TRUE(harness::checkRun(GetParam().program, GetParam().row));
}

INSTANTIATE_TEST_SUITE_P(Table, FaultMatrix, ::testing::ValuesIn(cases::faultMatrix()), faultName);

} // namespace
