// A student's route_demo that prints markup instead of the routes: the
// class page must show it as text.
#include <cstdio>

int main()
{
    printf("<script>document.title = 'run';</script><b>&amp;</b>\n");
    return 0;
}
