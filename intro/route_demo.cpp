// 五个结点的道路图和从 A 出发求最短距离的初始值，再打印照图手算出的两条最短路线。
#include <cstdio>

#define INF 10000 // 两个结点之间没有直接的道路

int main(void)
{
    // 这些数组是为搜索准备的，搜索本身留给读者去写，所以都标上 [[maybe_unused]]。
    // dist[m][n] 是从 m 到 n 的直接道路的长度（米）。
    [[maybe_unused]] int dist[5][5] = {
        {0, 10, 20, INF, INF}, // 从 A 出发
        {10, 0, 5, 15, INF},   // 从 B 出发
        {20, 5, 0, INF, 30},   // 从 C 出发
        {INF, 15, INF, 0, 5},  // 从结点 3 出发
        {INF, INF, 30, 5, 0},  // 从结点 4 出发
    };
    [[maybe_unused]] int shortest[5] = {0, INF, INF, INF, INF};
    [[maybe_unused]] const char *path[5] = {"A", "", "", "", ""};
    [[maybe_unused]] int visited[5] = {1, 0, 0, 0, 0};

    // 到 B 走直接的路；到 C 经过 B（10 + 5 比直接的 20 短）。
    printf("从A到B的最短距离：%d米，路径：A→B\n", 10);
    printf("从A到C的最短距离：%d米，路径：A→B→C\n", 15);
    return 0;
}
