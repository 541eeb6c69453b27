// A correct month_grid; the test builds it without the GBK execution
// charset, so its texts come out as UTF-8.
#include <cstdio>

int isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int getDaysInMonth(int year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        // A month outside 1 to 12 has no days, so main prints the heading and one row without
        // dates.
        return 0;
    }
}

int getFirstDayOfMonth(int year, int month)
{
    int totalDays = 0;
    for (int y = 2000; y < year; y++) {
        totalDays += isLeapYear(y) ? 366 : 365;
    }
    for (int m = 1; m < month && m <= 12; m++) {
        totalDays += getDaysInMonth(year, m);
    }
    // Day 0 is Sunday. The count starts at 1 January 2000, a Saturday, hence the 6: February 2000
    // gives (31 + 6) % 7 = 2, a Tuesday.
    return (totalDays + 6) % 7;
}

int main()
{
    int year = 2000, month = 1;
    printf("请输入年份和月份（用空格分隔）：");
    if (scanf("%d %d", &year, &month) != 2 || year > 9999) {
        puts("输入错误！");
        return 0;
    }
    int days = getDaysInMonth(year, month);
    int firstDay = getFirstDayOfMonth(year, month);
    puts("  日  一  二  三  四  五  六");
    int date = 1;
    // Six rows are enough: at most 6 blanks and 31 dates fill 37 of 42 cells.
    for (int week = 0; week <= 5; week++) {
        for (int day = 0; day <= 6; day++) {
            if (week == 0 && day < firstDay) {
                printf("    ");
            } else if (date > days) {
                break;
            } else {
                printf("%4d", date);
                date++;
            }
        }
        putchar('\n');
        // Checked after the row too, so that a month ending on a Saturday gets no empty row below
        // it.
        if (date > days) {
            break;
        }
    }
    return 0;
}
