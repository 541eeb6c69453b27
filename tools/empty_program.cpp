// Does nothing: its run time is what starting a process costs.
int main(void)
{
    return 0;
}
