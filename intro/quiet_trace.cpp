// 不花任何代价的调试输出：DEBUG_PRINT 展开后什么也没有，用到它的地方全都消失。
int main(void)
{
#define DEBUG_PRINT(fmt, ...)
    // 只有调试输出读 x，宏展开后它就不见了，所以标上 [[maybe_unused]]。
    [[maybe_unused]] int x;

    x = 2025;
    DEBUG_PRINT("x = %d\n", x);
    return 0;
}
