// Prints a 3 x 3 matrix, then passes it to a function that prints the sum of
// each row.
#include <cstdio>

// arr[][3]: the row length is part of the type, so row i + 1 always starts
// three elements after row i; cols only says how many of them to add.
void calculateRowSum(const int arr[][3], int rows, int cols)
{
    int i;
    int j;
    int sum;

    for (i = 0; i < rows; i++) {
        sum = 0;
        for (j = 0; j < cols; j++) {
            // Added as unsigned, so a sum too large for an int wraps
            // instead of overflowing.
            sum = (int)((unsigned)sum + (unsigned)arr[i][j]);
        }
        printf("第%d行元素之和：%d\n", i + 1, sum);
    }
}

int main(void)
{
    int matrix[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    int rows = 3;
    int cols = 3;
    int i;
    int j;

    puts("二维数组元素：");
    for (i = 0; i < rows; i++) {
        for (j = 0; j < cols; j++) {
            printf("%d ", matrix[i][j]);
        }
        putchar('\n');
    }
    calculateRowSum(matrix, rows, cols);
    return 0;
}
