// Runs bubbleSort on small vectors, apart from its program, whose source is included with main
// renamed; the sorted helpers return a copy to compare with the expected order.
#define main bubble_order_main
#include "pointers/bubble_order.cpp"
#undef main

#include <climits>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<int> sorted(std::vector<int> values, int len)
{
    // Sorts this function's own copy in place. len must not exceed the vector's size, as a bare
    // pointer carries no bound.
    bubbleSort(values.data(), len);
    return values;
}

std::vector<int> sorted(std::vector<int> values)
{
    return sorted(values, (int)values.size());
}

TEST(BubbleSort, LengthsZeroAndOneChangeNothing)
{
    EXPECT_EQ(sorted({3, 1, 2}, 0), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(sorted({3, 1, 2}, 1), (std::vector<int>{3, 1, 2}));
}

TEST(BubbleSort, TwoElements)
{
    EXPECT_EQ(sorted({2, 1}), (std::vector<int>{1, 2}));
    EXPECT_EQ(sorted({1, 2}), (std::vector<int>{1, 2}));
}

TEST(BubbleSort, SortsOnlyTheFirstLen)
{
    // The 0 left outside is the smallest value, so a sort running past len would move it.
    EXPECT_EQ(sorted({3, 2, 1, 0}, 3), (std::vector<int>{1, 2, 3, 0}));
}

TEST(BubbleSort, ComparesSigned)
{
    EXPECT_EQ(sorted({3, -1, 0, -5, 2}), (std::vector<int>{-5, -1, 0, 2, 3}));
    // INT_MAX - INT_MIN overflows an int, so comparing by subtraction could misorder these.
    EXPECT_EQ(sorted({INT_MAX, 0, INT_MIN, -1}), (std::vector<int>{INT_MIN, -1, 0, INT_MAX}));
}

TEST(BubbleSort, EqualValuesAndSortedInput)
{
    EXPECT_EQ(sorted({2, 2, 1, 2}), (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(sorted({4, 4, 4}), (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(sorted({1, 2, 3, 5, 8, 9}), (std::vector<int>{1, 2, 3, 5, 8, 9}));
}

// The smallest value needs every one of the len - 1 passes to reach the front.
TEST(BubbleSort, ReversedInputNeedsEveryPass)
{
    EXPECT_EQ(sorted({6, 5, 4, 3, 2, 1}), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

} // namespace
