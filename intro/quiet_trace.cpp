// A diagnostic print that costs nothing: DEBUG_PRINT expands to nothing, so
// its uses vanish from the program and nothing is written.
int main(void)
{
#define DEBUG_PRINT(fmt, ...)
    // Read only by the trace, which is gone once the macro has expanded.
    [[maybe_unused]] int x;

    x = 2025;
    DEBUG_PRINT("x = %d\n", x);
    return 0;
}
