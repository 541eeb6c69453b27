#!/usr/bin/env bash
# selfcheck.exe under Wine takes the same exercises: a hustoj data folder
# imported (BOM and CR LF dropped), a version built with MinGW judged by
# each rule, and the hex block and data file of bin_sum; the same zips
# and FPS file as natively (GBK and UTF-8 names, a zip bomb), and --record
# with a MinGW-built model.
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

# Zips and FPS: the same exercises as natively; the names of the zip read
# as Chinese; the bomb stopped.
python3 "$here/make_packages.py" pk > /dev/null || fail "make_packages.py" ""
wine "$selfcheck" --import pk/hustoj.zip ex > /dev/null 2>&1 || fail "hustoj.zip: the import failed" ""
cmp -s ex/hustoj/cases.txt <(printf '=== case zero\n=== input\n0 0\n=== output\n和：0\n=== case case2\ndescription: 样例[20].in\n=== input\n1 2\n=== output\n和：3\n=== case case3\ndescription: 负数[30].in\n=== input\n-5 3\n=== output\n和：-2\n') ||
    fail "hustoj.zip: the imported cases differ" "$(cat ex/hustoj/cases.txt)"
wine "$selfcheck" --import pk/problems.xml ex > /dev/null 2>&1
cmp -s ex/plus/cases.txt <(printf '=== case sample1\n=== input\n1 2\n=== output\n和：3\n=== case test1\n=== input\n-5 3\n=== output\n和：-2\n=== case test2\n=== input\n100 200\n=== output\n和：300\n') ||
    fail "problems.xml: the imported cases differ" "$(cat ex/plus/cases.txt)"
build "$here/versions/plain_sum_right.cpp" plain.exe
json=$(wine "$selfcheck" --exercises pk/hydro.zip hydro plain.exe --json 2> /dev/null)
[ $? = 0 ] && grep -qF '"score":100,"score_total":100' <<< "$json" || fail "hydro.zip" "$json"
output=$(wine "$selfcheck" --import pk/bad/bomb.zip ex 2> /dev/null | tr -d '\r' | iconv -f GBK -t UTF-8)
[ "$output" = '无法导入：pk/bad/bomb.zip：条目 2.in：解压后比它声明的 1000 字节多（zip 炸弹？），不能解压' ] ||
    [ "$output" = '无法导入：pk\bad\bomb.zip：条目 2.in：解压后比它声明的 1000 字节多（zip 炸弹？），不能解压' ] ||
    fail "bomb.zip" "$output"
cp -r "$here/sum_two" ex/
sed -i 's/^请输入两个整数：和是：3$/请输入两个整数：和是：4/' ex/sum_two/cases.txt
build "$here/versions/sum_two_right.cpp" model.exe
wine "$selfcheck" --record model.exe --exercises ex sum_two --write > /dev/null 2>&1 < /dev/null ||
    fail "--record failed" ""
cmp ex/sum_two/cases.txt "$here/sum_two/cases.txt" || fail "--record: cases.txt" "$(cat ex/sum_two/cases.txt)"
exit $failed
