// Prints the calendar of one month as week lines, Sunday first. The weekday
// of the 1st is found by counting the days from 1 January 2000, a Saturday.
#include <cstdio>

#include "common/console_input.h"

int isLeapYear(int year)
{
    if ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) {
        return 1;
    }
    return 0;
}

int getDaysInMonth(int year, int month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

// Weekday of the 1st of the month: 0 = Sunday ... 6 = Saturday. A year before
// 2000 adds no days, so its 1 January counts as a Saturday.
int getFirstDayOfMonth(int year, int month)
{
    int totalDays = 0;
    int y = 2000;
    int m;

    // 400 Gregorian years have 146097 days, exactly 20871 weeks, so whole
    // cycles leave the weekday as it is: only the years after the last
    // whole cycle need counting, however far away the year is.
    if (year > 2000) {
        y = 2000 + (year - 2000) / 400 * 400;
    }
    for (; y < year; y++) {
        totalDays += isLeapYear(y) ? 366 : 365;
    }
    // Months past 12 have no days to add.
    for (m = 1; m < month && m <= 12; m++) {
        totalDays += getDaysInMonth(year, m);
    }
    return (totalDays + 6) % 7;
}

int main(void)
{
    int year, month;
    int days, firstDay;
    int date, week, day;

    printf("请输入年份和月份（用空格分隔）：");
    if (readInt(&year) != 1 || readInt(&month) != 1) {
        puts("输入错误！");
        return 0;
    }
    days = getDaysInMonth(year, month);
    firstDay = getFirstDayOfMonth(year, month);

    puts("  日  一  二  三  四  五  六");
    date = 1;
    for (week = 0; week <= 5; week++) {
        for (day = 0; day <= 6; day++) {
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
        if (date > days) {
            break;
        }
    }
    return 0;
}
