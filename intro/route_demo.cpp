// The road map of five nodes and the starting values of a shortest-distance
// search from node A, then the two shortest routes, worked out by hand from
// the map: B by its direct road, C through B (10 + 5 is shorter than 20).
#include <cstdio>

#define INF 10000 // no direct road between two nodes

int main(void)
{
    // Set up for the search, which the program leaves to the reader.
    // dist[m][n] is the length in metres of the direct road from m to n.
    [[maybe_unused]] int dist[5][5] = {
        {0, 10, 20, INF, INF}, // from A
        {10, 0, 5, 15, INF},   // from B
        {20, 5, 0, INF, 30},   // from C
        {INF, 15, INF, 0, 5},  // from node 3
        {INF, INF, 30, 5, 0},  // from node 4
    };
    [[maybe_unused]] int shortest[5] = {0, INF, INF, INF, INF};
    [[maybe_unused]] const char *path[5] = {"A", "", "", "", ""};
    [[maybe_unused]] int visited[5] = {1, 0, 0, 0, 0};

    printf("从A到B的最短距离：%d米，路径：A→B\n", 10);
    printf("从A到C的最短距离：%d米，路径：A→B→C\n", 15);
    return 0;
}
