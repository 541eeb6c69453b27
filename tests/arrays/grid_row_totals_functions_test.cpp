// Calls calculateRowSum directly and compares its captured standard output with the expected
// lines. Renaming main while the program's source is included keeps it from clashing with the test
// executable's own.
#define main grid_row_totals_main
#include "arrays/grid_row_totals.cpp"
#undef main

#include <gtest/gtest.h>

#include <string>

namespace {

std::string rowSums(const int arr[][3], int rows, int cols)
{
    ::testing::internal::CaptureStdout();
    calculateRowSum(arr, rows, cols);
    return ::testing::internal::GetCapturedStdout();
}

const int matrix[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};

TEST(CalculateRowSum, TwoColumnsStillStepThreeElementsPerRow)
{
    // Row 2 gives 4 + 5 = 9; stepping by cols would give 3 + 4 = 7.
    EXPECT_EQ(rowSums(matrix, 3, 2), "第1行元素之和：3\n第2行元素之和：9\n第3行元素之和：15\n");
}

TEST(CalculateRowSum, RowsLimitTheLines)
{
    EXPECT_EQ(rowSums(matrix, 1, 3), "第1行元素之和：6\n");
}

TEST(CalculateRowSum, NegativeValues)
{
    const int negatives[1][3] = {{-1, -2, 4}};
    EXPECT_EQ(rowSums(negatives, 1, 3), "第1行元素之和：1\n");
}

} // namespace
