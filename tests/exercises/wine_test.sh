#!/usr/bin/env bash
# selfcheck.exe under Wine takes the same exercises: a hustoj data folder
# imported (BOM and CR LF dropped), a version built with MinGW judged by
# each rule, and the hex block and data file of bin_sum.
#   wine_test.sh SELFCHECK.EXE PROJECT_DIR
set -uo pipefail
selfcheck=$1 root=$2
here=$root/tests/exercises
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() {
    echo "$1"
    echo "$2" | head -c 3000
    echo
    failed=1
}
build() { # SOURCE EXE
    i686-w64-mingw32-g++ -std=c++20 -finput-charset=UTF-8 -fexec-charset=GB18030 -static \
        "$1" -o "$2" || fail "cannot build $1" ""
}
cp -r "$here/packages/a_plus_b" "$here/bin_sum" .
wine "$selfcheck" --import a_plus_b ex > /dev/null 2>&1 || fail "the import failed" ""
cmp -s ex/a_plus_b/cases.txt <(printf '=== case negative\n=== input\n-5 3\n=== output\n和：-2\n=== case small\n=== input\n1 2\n=== output\n和：3\n=== case zero_weight\n=== input\n100 200\n=== output\n和：300\n') ||
    fail "the imported cases differ" "$(cat ex/a_plus_b/cases.txt)"
cp -r bin_sum ex/
# exercise  version  exit  exact  spaces  final-blank-lines  both
while read -r exercise version status exact spaces blanks both; do
    build "$here/versions/$version.cpp" "$exercise.exe"
    json=$(wine "$selfcheck" --exercises ex "$exercise" "$exercise.exe" --json 2> /dev/null)
    got=$?
    want="\"passes_by_rule\":{\"exact\":$exact,\"ignore-line-end-spaces\":$spaces,\"ignore-final-blank-lines\":$blanks,\"ignore-spaces-and-blank-lines\":$both}"
    [ $got = "$status" ] || fail "$exercise $version: exit status $got, not $status" "$json"
    grep -qF "$want" <<< "$json" || fail "$exercise $version: not $want" "$json"
done << 'TABLE'
a_plus_b plain_sum_space 0 false true false true
bin_sum bin_sum_right 0 true true true true
TABLE
exit $failed
