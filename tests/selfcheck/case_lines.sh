#!/usr/bin/env bash
# The terminal shows each case's line as the case finishes, not all at the
# end: with a version that takes a fifth of a second per case, the first
# case's line arrives well before the report ends.
#   case_lines.sh SELFCHECK
set -uo pipefail
selfcheck=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/sign_check.cpp" <<'CPP'
#include <cstdio>
#include <unistd.h>

int main()
{
    int num;
    printf("请输入一个整数：");
    if (scanf("%d", &num) != 1) {
        printf("输入错误！\n");
        return 0;
    }
    usleep(200000);
    if (num > 0) {
        printf("%d是正数\n", num);
    } else if (num < 0) {
        printf("%d是负数\n", num);
    } else {
        puts("输入的数是0");
    }
    return 0;
}
CPP
(cd "$work" && LANG=C.UTF-8 "$selfcheck" sign_check sign_check.cpp) |
    while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done > "$work/timed.txt"
first=$(grep -m1 -E '^[0-9.]+   (✓|✗) ' "$work/timed.txt" | cut -d' ' -f1)
last=$(tail -1 "$work/timed.txt" | cut -d' ' -f1)
cases=$(grep -cE '^[0-9.]+   (✓|✗) ' "$work/timed.txt")
if [ -z "$first" ] || [ "$cases" -lt 10 ] || ! awk -v a="$first" -v b="$last" 'BEGIN { exit !(b - a >= 1.0) }'; then
    echo "$cases case lines; the first at $first, the report's end at $last: expected a second or more between them"
    cat "$work/timed.txt"
    exit 1
fi
echo "$cases case lines, the first $(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.1f", b - a }') s before the end"
