// 按周打印一个月的日历，星期日在前；1 日是星期几从 2000 年 1 月 1 日（星期六）数起。
#include <cstdio>

#include "common/console_input.h"

int isLeapYear(int year)
{
    // By this rule 2024 and 2000 are leap years, but 1900 is not: it divides by 100 and not by
    // 400.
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
        // A month outside 1 to 12 has no days, so main prints the heading and one row without
        // dates.
        return 0;
    }
}

// 返回该月 1 日是星期几：0 是星期日，6 是星期六。2000 年以前的年份不加天数，
// 它的 1 月 1 日也算作星期六。
int getFirstDayOfMonth(int year, int month)
{
    int totalDays = 0;
    int y = 2000;
    int m;

    // 公历 400 年共 146097 天，正好 20871 周，整个周期不改变星期几：
    // 只需数最后一个整周期之后的年份，年份再远，天数也放得进 int。
    if (year > 2000) {
        y = 2000 + (year - 2000) / 400 * 400;
    }
    for (; y < year; y++) {
        totalDays += isLeapYear(y) ? 366 : 365;
    }
    // 12 以后的月份没有天数可加。
    for (m = 1; m < month && m <= 12; m++) {
        totalDays += getDaysInMonth(year, m);
    }
    // The 6 stands for Saturday, the weekday the count starts from. For March 2024, the years 2000
    // to 2023 give 8766 days and January and February 60 more; (8826 + 6) % 7 is 5, a Friday.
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
    // 一行一周，一格一天（4 列宽）。1 日之前的格子留空；写完最后一天，内层的
    // break 结束这一行，外层的 break 结束整个日历。
    date = 1;
    // Six rows are enough: at most 6 blanks and 31 days fill 37 of the 42 cells.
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
