/* A student's quiet_trace written in C. */
int main(void)
{
    return 0;
}
