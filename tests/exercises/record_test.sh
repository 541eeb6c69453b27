#!/usr/bin/env bash
# --record: a model solution run on every case as a student's version is
# tells which expected outputs change, and --write (without a terminal)
# writes them into the case files; a solution that crashes on a case, one
# that loops and one that does not build leave those cases as they were.
#   record_test.sh SELFCHECK PROJECT_DIR
set -uo pipefail
selfcheck=$1 root=$2
here=$root/tests/exercises
versions=$here/versions
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work" || exit 1
failed=0
fail() {
    echo "$1"
    echo "$2" | head -c 3000
    echo
    failed=1
}
record() { # SOLUTION [--write]
    local file=$versions/$1.cpp
    [ -f "$1" ] && file=$1
    LANG=C.UTF-8 "$selfcheck" --record "$file" --exercises ex sum_two "${@:2}" < /dev/null
}
has_lines() { # WHAT OUTPUT LINE...
    local what=$1 output=$2 line
    shift 2
    for line in "$@"; do
        grep -qxF -- "$line" <<< "$output" || fail "$what: no line: $line" "$output"
    done
}
fresh() { # sum_two with two wrong expected outputs: 1 + 2 is not 4, -5 + 3 not -1
    rm -rf ex && mkdir ex && cp -r "$here/sum_two" ex/
    sed -i -e 's/^请输入两个整数：和是：3$/请输入两个整数：和是：4/' \
        -e 's/^请输入两个整数：和是：-2$/请输入两个整数：和是：-1/' ex/sum_two/cases.txt
    sed -i 's/^time: 2$/time: 1/' ex/sum_two/exercise.txt
    cp ex/sum_two/cases.txt wrong_cases.txt
}

# The model solution: what changes is shown, nothing is written.
fresh
output=$(record sum_two_right)
[ $? = 0 ] || fail "right: not status 0" "$output"
has_lines right "$output" '  small：新的期望输出（23 字节）：' '    请输入两个整数：和是：3' \
    '  negative：新的期望输出（24 字节）：' '    请输入两个整数：和是：-2' '  large：不变' \
    '3 个用例：1 个不变，2 个有新的期望结果，0 个标准程序没能运行完'
cmp -s ex/sum_two/cases.txt wrong_cases.txt || fail "right: written without --write" ""
# --write: the case file as it was before the outputs were spoilt, the
# other file untouched; recorded again, nothing changes.
output=$(record sum_two_right --write)
[ $? = 0 ] && grep -qxF '已写入 ex/sum_two/cases.txt' <<< "$output" || fail "right --write" "$output"
cmp ex/sum_two/cases.txt "$here/sum_two/cases.txt" || fail "right --write: cases.txt" "$(cat ex/sum_two/cases.txt)"
cmp ex/sum_two/large.txt "$here/sum_two/large.txt" || fail "right --write: large.txt changed" ""
[ "$(ls ex/sum_two)" = "$(printf 'cases.txt\nexercise.txt\nlarge.txt')" ] || fail "right --write: files left" "$(ls ex/sum_two)"
output=$(record sum_two_right)
has_lines "recorded again" "$output" '3 个用例：3 个不变，0 个有新的期望结果，0 个标准程序没能运行完'

# Control characters and spaces at line ends of a new output are visible.
output=$(record sum_two_space)
has_lines "space" "$output" '    请输入两个整数：和是：3··'
sed 's/"和是：%lld"/"和是：\\t%lld\\r\\n"/' "$versions/sum_two_right.cpp" > controls.cpp
output=$(record controls.cpp)
has_lines "controls" "$output" '    请输入两个整数：和是：\t3\r\n'

# A solution that crashes, or loops, on the negative case: that case is
# named and kept, the other written.
for solution in crash:崩溃 loop:超时; do
    fresh
    output=$(record "sum_two_${solution%:*}" --write)
    [ $? = 1 ] || fail "${solution%:*}: not status 1" "$output"
    has_lines "${solution%:*}" "$output" "  negative：标准程序${solution#*:}，没有改" \
        '3 个用例：1 个不变，1 个有新的期望结果，1 个标准程序没能运行完'
    grep -qxF '请输入两个整数：和是：3' ex/sum_two/cases.txt && grep -qxF '请输入两个整数：和是：-1' ex/sum_two/cases.txt ||
        fail "${solution%:*}: cases.txt" "$(cat ex/sum_two/cases.txt)"
done

# One that does not build changes nothing.
fresh
echo 'int main() { return x; }' > broken.cpp
output=$(LANG=C.UTF-8 "$selfcheck" --record broken.cpp --exercises ex sum_two --write < /dev/null)
[ $? = 1 ] && grep -qxF '标准程序编译失败，用例都没有改：' <<< "$output" || fail "broken" "$output"
cmp -s ex/sum_two/cases.txt wrong_cases.txt || fail "broken: cases.txt changed" ""

# A package is not written into; a name that is not an exercise's.
mkdir pkg && printf '1 2\n' > pkg/1.in && printf '和：3\n' > pkg/1.out
output=$(LANG=C.UTF-8 "$selfcheck" --record "$versions/plain_sum_right.cpp" --exercises pkg pkg --write)
[ $? = 2 ] && [ "$output" = '只能写入练习文件夹（含 exercise.txt）；判题系统的数据请先用 --import 导入。' ] ||
    fail "a package" "$output"
output=$(LANG=C.UTF-8 "$selfcheck" --record "$versions/plain_sum_right.cpp" --exercises ex nosuch)
[ $? = 2 ] && [ "$output" = '没有叫 nosuch 的教师练习。' ] || fail "no such exercise" "$output"
exit $failed
