// The table of each program, one function per program, each defined in
// tests/cases/<topic>/<program>.cpp; cases.cpp names them.
#ifndef CASES_TABLES_H
#define CASES_TABLES_H

#include "harness/core.h"

#include <initializer_list>
#include <iterator>
#include <vector>

namespace cases {

std::vector<harness::Case> rosterStore();
std::vector<harness::Case> rosterPatch();
std::vector<harness::Case> rosterPlain();
std::vector<harness::Case> alphabetFill();
std::vector<harness::Case> contentEcho();
std::vector<harness::Case> lineStore();
std::vector<harness::Case> memberCheckout();
std::vector<harness::Case> letterGrade();
std::vector<harness::Case> signCheck();
std::vector<harness::Case> monthGrid();
std::vector<harness::Case> starRhombus();
std::vector<harness::Case> classScan();
std::vector<harness::Case> digitCubes();
std::vector<harness::Case> runningProduct();
std::vector<harness::Case> divisorProbe();
std::vector<harness::Case> triangleTotal();
std::vector<harness::Case> rabbitSeries();
std::vector<harness::Case> scoreBands();
std::vector<harness::Case> occurrences();
std::vector<harness::Case> flipList();
std::vector<harness::Case> gridRowTotals();
std::vector<harness::Case> meanOfList();
std::vector<harness::Case> tokenTally();
std::vector<harness::Case> extremes();
std::vector<harness::Case> mirrorWord();
std::vector<harness::Case> arithMenu();
std::vector<harness::Case> textCopyCmp();
std::vector<harness::Case> longestFruit();
std::vector<harness::Case> bubbleOrder();
std::vector<harness::Case> walkSum();
std::vector<harness::Case> addressDemo();
std::vector<harness::Case> routeDemo();
std::vector<harness::Case> helloHeap();
std::vector<harness::Case> quietTrace();

// A row of the data-file fault matrix, with the program it is for.
struct FaultCase {
    const char *program;
    harness::Case row;
};
std::vector<FaultCase> faultMatrix();
// The rows of the fault matrix for one program.
std::vector<harness::Case> faultRows(const std::string &program);

// Helpers of the tables that the suite's own checks use too.
int fibonacciTerm(int k); // term k of 1, 1, 2, ... as a 32-bit int wraps it
// Terms first to last as rabbit_series prints them, a tab after each and a
// newline after every fifth.
std::string fibonacciTerms(int first, int last);
// member_checkout's whole dialogue ending with the amount to pay.
std::string checkoutPriced(const std::string &pay);

// Several arrays of rows as one list, in order.
template <typename... Arrays> std::vector<harness::Case> joined(const Arrays &...arrays)
{
    std::vector<harness::Case> all;
    (all.insert(all.end(), std::begin(arrays), std::end(arrays)), ...);
    return all;
}

} // namespace cases

#endif
