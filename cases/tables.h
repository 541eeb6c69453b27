// The table of each program, one function per program, each defined in
// cases/<topic>/<program>.cpp; cases.cpp names them.
#ifndef CASES_TABLES_H
#define CASES_TABLES_H

#include "cases/case.h"

#include <initializer_list>
#include <iterator>
#include <vector>

namespace cases {

std::vector<cases::Case> rosterStore();
std::vector<cases::Case> rosterPatch();
std::vector<cases::Case> rosterPlain();
std::vector<cases::Case> alphabetFill();
std::vector<cases::Case> contentEcho();
std::vector<cases::Case> lineStore();
std::vector<cases::Case> memberCheckout();
std::vector<cases::Case> letterGrade();
std::vector<cases::Case> signCheck();
std::vector<cases::Case> monthGrid();
std::vector<cases::Case> starRhombus();
std::vector<cases::Case> classScan();
std::vector<cases::Case> digitCubes();
std::vector<cases::Case> runningProduct();
std::vector<cases::Case> divisorProbe();
std::vector<cases::Case> triangleTotal();
std::vector<cases::Case> rabbitSeries();
std::vector<cases::Case> scoreBands();
std::vector<cases::Case> occurrences();
std::vector<cases::Case> flipList();
std::vector<cases::Case> gridRowTotals();
std::vector<cases::Case> meanOfList();
std::vector<cases::Case> tokenTally();
std::vector<cases::Case> extremes();
std::vector<cases::Case> mirrorWord();
std::vector<cases::Case> arithMenu();
std::vector<cases::Case> textCopyCmp();
std::vector<cases::Case> longestFruit();
std::vector<cases::Case> bubbleOrder();
std::vector<cases::Case> walkSum();
std::vector<cases::Case> addressDemo();
std::vector<cases::Case> routeDemo();
std::vector<cases::Case> helloHeap();
std::vector<cases::Case> quietTrace();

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
