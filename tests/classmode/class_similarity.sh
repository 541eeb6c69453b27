#!/usr/bin/env bash
# The class check's comparison of submissions: a copy of a student's
# sign_check with its variables renamed, its layout changed and its
# functions reordered is flagged with the original, and so is the original
# saved in GBK; two versions written independently are not, nor two that
# are the course's own example; two versions of digit_cubes that share
# only the teacher's skeleton are flagged without --base and not with it.
# The page shows the pairs with their shared passages side by side
# (headless Chromium).
#   class_similarity.sh SELFCHECK PROJECT_DIR
set -uo pipefail
selfcheck=$1 root=$2
if ! command -v sim_c > /dev/null; then
    echo "no sim_c (./check installs similarity-tester): the comparison is not tested"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
class=$work/class
failed=0
fail() {
    echo "$*"
    failed=1
}
mkdir -p "$class"/{甲,乙,丙,丁,戊,己,庚,辛,壬} "$work/base"
cat > "$class/甲/sign_check.cpp" << 'END'
#include <stdio.h>

int readNumber(int *value)
{
    int got = scanf("%d", value);
    if (got != 1) {
        printf("输入错误！\n");
        return 0;
    }
    return 1;
}

void describe(int number)
{
    if (number > 0) {
        printf("%d是正数\n", number);
    } else if (number < 0) {
        printf("%d是负数\n", number);
    } else {
        printf("输入的数是0\n");
    }
}

int main()
{
    int number = 0;
    printf("请输入一个整数：");
    if (!readNumber(&number)) {
        return 0;
    }
    describe(number);
    return 0;
}
END
cat > "$class/乙/sign_check.cpp" << 'END'
#include <stdio.h>

// 判断正负
void show(int n)
{
    if (n > 0)
    {
        printf("%d是正数\n", n);
    }
    else if (n < 0)
    {
        printf("%d是负数\n", n);
    }
    else
    {
        printf("输入的数是0\n");
    }
}

int getInput(int *p)
{
    int r = scanf("%d", p);
    if (r != 1)
    {
        printf("输入错误！\n");
        return 0;
    }
    return 1;
}

int main()
{
    int x = 0;
    printf("请输入一个整数：");
    if (!getInput(&x))
    {
        return 0;
    }
    show(x);
    return 0;
}
END
cat > "$class/丙/sign_check.cpp" << 'END'
#include <stdio.h>
int main()
{
    int n;
    printf("请输入一个整数：");
    if (scanf("%d", &n) != 1) { puts("输入错误！"); return 0; }
    if (n == 0) puts("输入的数是0");
    else printf(n > 0 ? "%d是正数\n" : "%d是负数\n", n);
    return 0;
}
END
cat > "$class/丁/sign_check.cpp" << 'END'
#include <iostream>
#include <cstdio>
using namespace std;

int main(void)
{
    int value;
    printf("请输入一个整数：");
    int ok = scanf("%d", &value);
    if (ok == 1) {
        if (value > 0)
            printf("%d是正数\n", value);
        if (value < 0)
            printf("%d是负数\n", value);
        if (value == 0)
            printf("输入的数是0\n");
    } else {
        printf("输入错误！\n");
    }
    return 0;
}
END
iconv -f UTF-8 -t GBK < "$class/甲/sign_check.cpp" > "$class/庚/sign_check.cpp"
cp "$root/branching/sign_check.cpp" "$class/戊/sign_check.cpp"
sed 's|// 先排除正数.*|// 我的注释：从大到小判断。|' "$root/branching/sign_check.cpp" > "$class/己/sign_check.cpp"
cat > "$work/base/digit_cubes.cpp" << 'END'
// 作业：列出 100～999 中的水仙花数。
// 下面的 cube 和 digitAt 已经写好，只需要完成 main 里标 TODO 的部分。
#include <stdio.h>

// 返回 d 的立方。
int cube(int d)
{
    return d * d * d;
}

// 返回 number 从右数第 place 位（从 0 数起）上的数字。
int digitAt(int number, int place)
{
    while (place > 0) {
        number = number / 10;
        place = place - 1;
    }
    return number % 10;
}

// 输出标题和说明。
void printTitle(void)
{
    printf("水仙花数：一个三位数，它的各位数字的立方和等于它本身。\n");
    printf("例如 153 = 1 * 1 * 1 + 5 * 5 * 5 + 3 * 3 * 3。\n");
}

int main(void)
{
    printTitle();
    printf("100~999之间的水仙花数有：");
    // TODO：找出所有水仙花数并输出，每个数后面一个空格。
    putchar('\n');
    return 0;
}
END
cat > "$class/辛/digit_cubes.cpp" << 'END'
// 作业：列出 100～999 中的水仙花数。
// 下面的 cube 和 digitAt 已经写好，只需要完成 main 里标 TODO 的部分。
#include <stdio.h>

// 返回 d 的立方。
int cube(int d)
{
    return d * d * d;
}

// 返回 number 从右数第 place 位（从 0 数起）上的数字。
int digitAt(int number, int place)
{
    while (place > 0) {
        number = number / 10;
        place = place - 1;
    }
    return number % 10;
}

// 输出标题和说明。
void printTitle(void)
{
    printf("水仙花数：一个三位数，它的各位数字的立方和等于它本身。\n");
    printf("例如 153 = 1 * 1 * 1 + 5 * 5 * 5 + 3 * 3 * 3。\n");
}

int main(void)
{
    printTitle();
    printf("100~999之间的水仙花数有：");
    for (int n = 100; n < 1000; n++)
        if (cube(digitAt(n, 0)) + cube(digitAt(n, 1)) + cube(digitAt(n, 2)) == n)
            printf("%d ", n);
    putchar('\n');
    return 0;
}
END
cat > "$class/壬/digit_cubes.cpp" << 'END'
// 作业：列出 100～999 中的水仙花数。
// 下面的 cube 和 digitAt 已经写好，只需要完成 main 里标 TODO 的部分。
#include <stdio.h>

// 返回 d 的立方。
int cube(int d)
{
    return d * d * d;
}

// 返回 number 从右数第 place 位（从 0 数起）上的数字。
int digitAt(int number, int place)
{
    while (place > 0) {
        number = number / 10;
        place = place - 1;
    }
    return number % 10;
}

// 输出标题和说明。
void printTitle(void)
{
    printf("水仙花数：一个三位数，它的各位数字的立方和等于它本身。\n");
    printf("例如 153 = 1 * 1 * 1 + 5 * 5 * 5 + 3 * 3 * 3。\n");
}

int main(void)
{
    printTitle();
    printf("100~999之间的水仙花数有：");
    int k = 100;
    while (k <= 999) {
        int sum = 0;
        for (int p = 0; p < 3; p++) {
            sum += cube(digitAt(k, p));
        }
        if (sum == k) {
            printf("%d ", k);
        }
        k++;
    }
    putchar('\n');
    return 0;
}
END

pairs() { # out-folder: program,student_a,student_b of each pair, sorted
    tail -n +2 "$1/class-similarity.csv" | tr -d '\r' | cut -d, -f1-3 | sort
}
mkdir "$work/out" "$work/plain"
"$selfcheck" --class "$class" --out "$work/out" --base "$work/base" > "$work/terminal.txt" 2>&1 ||
    fail "exit status $?: $(cat "$work/terminal.txt")"
# The students in their folders' order: 丁 丙 乙 壬 己 庚 戊 甲 辛 (UTF-8
# bytes); each pair names the earlier one first.
expected=$(printf '%s\n' sign_check,乙,庚 sign_check,乙,甲 sign_check,庚,甲 | sort)
[ "$(pairs "$work/out")" = "$expected" ] || fail "the pairs with --base: $(cat "$work/out/class-similarity.csv")"
awk -F, 'NR > 1 && ($4 < 50 || $4 > 100) { bad = 1 } END { exit bad }' "$work/out/class-similarity.csv" ||
    fail "a percentage out of range: $(cat "$work/out/class-similarity.csv")"
"$selfcheck" --class "$class" --out "$work/plain" > "$work/terminal.txt" 2>&1 ||
    fail "exit status $?: $(cat "$work/terminal.txt")"
expected=$(printf '%s\n' sign_check,乙,庚 sign_check,乙,甲 sign_check,庚,甲 digit_cubes,壬,辛 | sort)
[ "$(pairs "$work/plain")" = "$expected" ] || fail "the pairs without --base: $(cat "$work/plain/class-similarity.csv")"

browser=$(command -v chromium || true)
[ -z "$browser" ] && [ -x "$root/build/chromium/usr/lib/chromium/chromium" ] &&
    browser=$root/build/chromium/usr/lib/chromium/chromium
if [ -z "$browser" ]; then
    echo "no Chromium (./check unpacks it into build/chromium): the page was not opened"
    exit $((failed ? 1 : 77))
fi
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$work/profile")
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
dom=$(timeout 120 "$browser" "${flags[@]}" --dump-dom "file://$work/out/class-report.html" 2> /dev/null)
section=$(sed -n '/<section id="similarity">/,/<\/section>/p' <<< "$dom")
# Three pairs, 乙 and 甲 among them, with passages side by side: 乙's
# renamed function beside 甲's.
[ "$(grep -c '<div class="pair" data-program="sign_check">' <<< "$section")" = 3 ] ||
    fail "the page's pairs: $section"
pair=$(sed -n '/<h3>sign_check：乙 和 甲/,/<\/div>/p' <<< "$section")
for shown in '<table class="passage"><tbody><tr><th>乙 第 ' '<th>甲 第 ' 'getInput(int *p)' 'readNumber(int *value)'; do
    grep -qF "$shown" <<< "$pair" || fail "the pair 乙 and 甲 does not show $shown: $pair"
done
grep -qF '教师的框架 digit_cubes.cpp' <<< "$section" || fail "the page does not say what was left out"
exit $failed
