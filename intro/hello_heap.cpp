// 从堆上申请 100 个字节，把问候语复制进去；这块内存不在这里释放，进程结束时归还。
#include <cstdlib>
#include <cstring>

int main(void)
{
    char *p;

    p = (char *)malloc(100);
    if (p == NULL) {
        return 1; // 没申请到内存，什么也不能写
    }
    // The copy takes 13 of the 100 bytes, closing NUL included.
    strcpy(p, "Hello World!");
    return 0;
}
