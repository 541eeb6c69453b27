#!/usr/bin/env bash
# Times the class check on a class generated from the project's own sources
# (five students carry one of the self-check's typical wrong versions each),
# for each number of parallel jobs given, and the sandbox's cost for one
# program's check (all its cases), with and without bubblewrap.
#   tools/class_benchmark.sh SELFCHECK [STUDENTS [JOBS...]]
# e.g. tools/class_benchmark.sh build/ci/bin/selfcheck 40 15
#      tools/class_benchmark.sh build/ci/bin/selfcheck 4 1 2 4 8 15
set -uo pipefail
selfcheck=$(realpath "$1")
students=${2:-40}
shift $(($# < 2 ? $# : 2))
jobs=("$@")
[ ${#jobs[@]} = 0 ] && jobs=("$(nproc)")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

wrong=(trailing-space/flip_list prompt-newline/sign_check punctuation-width/letter_grade
    crash/mean_of_list exit-status/content_echo)
sources=$(ls "$root"/{datafiles,branching,loops,arrays,functions,pointers,intro}/*.cpp)
for ((s = 1; s <= students; s++)); do
    folder=$work/class/$(printf 'student%02d' "$s")
    mkdir -p "$folder"
    cp $sources "$folder/"
    if [ $s -le ${#wrong[@]} ]; then
        cp "$root/tests/selfcheck/wrong/${wrong[s - 1]}.cpp" "$folder/"
    fi
done
programs=$(ls "$work"/class/*/*.cpp | wc -l)
echo "class: $students students, $programs programs; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for n in "${jobs[@]}"; do
    start=$(date +%s.%N)
    LANG=C.UTF-8 SELFCHECK_JOBS=$n SELFCHECK_NO_CACHE=1 "$selfcheck" --class "$work/class" \
        --out "$work" > "$work/terminal.txt" || exit 1
    end=$(date +%s.%N)
    awk -v n="$n" -v s="$start" -v e="$end" -v p="$programs" \
        'BEGIN { t = e - s; printf "%2d jobs: %.1f s, %.0f ms per program\n", n, t, 1000 * t / p }'
    # The comparison's own line: the pairs found and its time.
    grep -E '^(相似的作业|没有比较相似度)' "$work/terminal.txt"
done
fails=$(grep -c ',fail,' "$work/class-report.csv")
expected=$((students < ${#wrong[@]} ? students : ${#wrong[@]}))
echo "failed programs in the report: $fails (expected $expected); load average $(cut -d' ' -f1-3 /proc/loadavg)"

# The comparison at its most: every student's every source also carries the
# same function of their own (not the course's), so that all 780 pairs of
# each exercise are alike. The comparison's time is its line's; the rest of
# the run is the check as above.
if command -v sim_c > /dev/null; then
    shared='
// 自己加的：把一行读完，丢掉行末剩下的字符。
static void skipRestOfLine(void)
{
    int leftover = getchar();
    while (leftover != EOF && leftover != 10) {
        leftover = getchar();
    }
    for (int spare = 0; spare < 3; spare++) {
        leftover = leftover + spare * 2 - spare;
    }
}'
    for file in "$work"/class/*/*.cpp; do
        printf '%s\n' "$shared" >> "$file"
    done
    LANG=C.UTF-8 SELFCHECK_JOBS=${jobs[0]} SELFCHECK_NO_CACHE=1 "$selfcheck" --class "$work/class" \
        --out "$work" > "$work/terminal.txt" || exit 1
    grep -E '^相似的作业' "$work/terminal.txt" | sed 's/^/every pair alike: /'
    echo "page: $(stat -c %s "$work/class-report.html") bytes," \
        "class-similarity.csv: $(wc -l < "$work/class-similarity.csv") lines"
fi

# One program's check, built and from its source: month_grid, all its
# cases, in the sandbox and with the limits alone taken in turns (so that
# the machine's changing load falls on both alike); medians and quartiles.
cp "$root/loops/month_grid.cpp" "$work/"
g++ -std=c++20 -finput-charset=UTF-8 -fexec-charset=GBK -I"$root" "$work/month_grid.cpp" \
    -o "$work/month_grid" || exit 1
for target in month_grid month_grid.cpp; do
    rounds=40
    [ $target = month_grid.cpp ] && rounds=15
    : > "$work/sandbox.ms"
    : > "$work/limits-only.ms"
    for ((i = 0; i < rounds; i++)); do
        for mode in sandbox limits-only; do
            off=0
            [ $mode = limits-only ] && off=1
            start=$(date +%s%N)
            SELFCHECK_NO_CACHE=1 SELFCHECK_NO_SANDBOX=$off "$selfcheck" month_grid \
                "$work/$target" --json > /dev/null
            echo $((($(date +%s%N) - start) / 1000)) >> "$work/$mode.ms"
        done
    done
    for mode in sandbox limits-only; do
        sort -n "$work/$mode.ms" | awk -v m="$mode" -v t="$target" '{ a[NR] = $1 } END {
            printf "%s check (23 cases), %s: %.1f ms (quartiles %.1f to %.1f)\n", t, m,
                a[int((NR + 1) / 2)] / 1000, a[int(NR / 4) + 1] / 1000, a[int(3 * NR / 4)] / 1000 }'
    done
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
