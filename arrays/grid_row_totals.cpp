// 打印 3 × 3 的二维数组，再交给函数逐行求和。
#include <cstdio>

// 参数写成 arr[][3]：每行 3 个元素是类型的一部分，第 i + 1 行总在第 i 行之后
// 三个元素处开始；cols 只决定每行加几个。
void calculateRowSum(const int arr[][3], int rows, int cols)
{
    int i;
    int j;
    int sum;

    for (i = 0; i < rows; i++) {
        // Starting again from 0 keeps the rows apart; otherwise the second row would report 6 + 15
        // = 21.
        sum = 0;
        for (j = 0; j < cols; j++) {
            sum += arr[i][j];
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
    // matrix is passed as a pointer to its first row, so the function knows the number of rows
    // only from rows.
    calculateRowSum(matrix, rows, cols);
    return 0;
}
