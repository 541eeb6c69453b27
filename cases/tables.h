// The record of each program, one function per program, each defined in
// cases/<topic>/<program>.cpp; the build lists them (cases/CMakeLists.txt).
#ifndef CASES_TABLES_H
#define CASES_TABLES_H

#include "cases/case.h"

#include <initializer_list>
#include <iterator>
#include <vector>

namespace cases {

// Every program built by add_program, its function named after it in
// camelCase (cases::monthGrid for month_grid), listed at configure time.
#define COURSE_PROGRAM(function) Program function();
#include "cases/programs.inc"
#undef COURSE_PROGRAM

// A row of the data-file fault matrix, with the program it is for.
struct FaultCase {
    const char *program;
    cases::Case row;
};
std::vector<FaultCase> faultMatrix();
// The rows of the fault matrix for one program.
std::vector<cases::Case> faultRows(const std::string &program);

// Helpers of the tables that the suite's own checks use too.
int fibonacciTerm(int k); // term k of 1, 1, 2, ... as a 32-bit int wraps it
// Terms first to last as rabbit_series prints them, a tab after each and a
// newline after every fifth.
std::string fibonacciTerms(int first, int last);
// member_checkout's whole dialogue ending with the amount to pay.
std::string checkoutPriced(const std::string &pay);

// Several arrays of rows as one list, in order.
template <typename... Arrays> std::vector<cases::Case> joined(const Arrays &...arrays)
{
    std::vector<cases::Case> all;
    (all.insert(all.end(), std::begin(arrays), std::end(arrays)), ...);
    return all;
}

} // namespace cases

#endif
