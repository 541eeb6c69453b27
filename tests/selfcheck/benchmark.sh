#!/usr/bin/env bash
# Times the self-check of all 34 built programs against the same cases run
# through the test harness (the Table rows of the suite's executables, as
# GoogleTest times them), natively and under Wine. Not part of ./check.
#   tests/selfcheck/benchmark.sh [native|wine|both]
# Uses the builds of the ci and windows presets (build them first).
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
which=${1:-both}
programs=$(grep -o '{"[a-z_]*", ' cases/cases.cpp | tr -d '{", ')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

# The suite's time for the shared rows: the sum of GoogleTest's own times of
# every Table/ test, from each table executable's JSON report.
harness_seconds() {
    local args=("$@") total=0
    for exe in build/ci/tests/*/*_programs; do
        "$exe" "${args[@]}" --gtest_filter='Table/*' --gtest_output="json:$work/t.json" \
            > /dev/null 2>&1
        local seconds
        seconds=$(grep -o '"time": "[0-9.]*s"' "$work/t.json" | head -1 | grep -o '[0-9.]*')
        total=$(awk -v a="$total" -v b="${seconds:-0}" 'BEGIN { print a + b }')
    done
    echo "$total"
}

selfcheck_seconds() {
    local start end
    start=$(now)
    for program in $programs; do
        (cd "$work" && "$@" "$program") > /dev/null 2>&1
    done
    end=$(now)
    awk -v a="$end" -v b="$start" 'BEGIN { print a - b }'
}

row() {
    printf '| %s | %.2f s | %.2f s | %.2f |\n' "$1" "$2" "$3" "$(awk -v a="$2" -v b="$3" 'BEGIN { print a / b }')"
}

echo "| Self-check of the 34 programs | self-check | harness | ratio |"
echo "|---|---|---|---|"
if [ "$which" != wine ]; then
    native_bin=$root/build/ci/bin
    check() { "$root/build/ci/bin/selfcheck" "$1" "$native_bin/$1" --json; }
    self=$(selfcheck_seconds check)
    suite=$(harness_seconds --programs="$native_bin")
    row native "$self" "$suite"
fi
if [ "$which" != native ]; then
    export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineserver -p 120
    windows_bin=$root/build/windows/bin
    check_exe() { wine "$windows_bin/selfcheck.exe" "$1" "$windows_bin/$1.exe" --json; }
    self=$(selfcheck_seconds check_exe)
    suite=$(harness_seconds --programs="$windows_bin" --launcher=wine --windows --timeout=60)
    row Wine "$self" "$suite"
fi
