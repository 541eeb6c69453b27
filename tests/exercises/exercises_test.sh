#!/usr/bin/env bash
# A teacher's own exercises: versions written the way students write are
# judged by the exercise's cases and weights, each judge's rule says whether
# a version would pass under it, a built-in example can be replaced, the
# class check takes the exercises, and a malformed exercise gets one line
# naming its file, line and fault.
#   exercises_test.sh SELFCHECK PROJECT_DIR [sanitized]
# A sanitized self-check leaves the address space open (the memory limit is
# not checked then).
set -uo pipefail
selfcheck=$1 root=$2 sanitized=${3:-}
here=$root/tests/exercises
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
mkdir ex
cp -r "$here/sum_two" "$here/bin_sum" ex/
versions=$here/versions

# version  exit  exact  line-end-spaces  final-blank-lines  both  score
# (sum_two's outputs end without a newline: "和是：3")
while read -r version status exact spaces blanks both score; do
    cp "$versions/$version.cpp" sum_two.cpp
    json=$("$selfcheck" --exercises ex sum_two sum_two.cpp --json)
    got=$?
    want="\"passes_by_rule\":{\"exact\":$exact,\"ignore-line-end-spaces\":$spaces,\"ignore-final-blank-lines\":$blanks,\"ignore-spaces-and-blank-lines\":$both},\"score\":$score,\"score_total\":100}"
    [ $got = "$status" ] || fail "$version: exit status $got, not $status" "$json"
    grep -qF "$want" <<< "$json" || fail "$version: not $want" "$json"
    grep -qF '"exercise":{"name":"sum_two","origin":"teacher","folder":"ex/sum_two","compare":"exact"' <<< "$json" ||
        fail "$version: the exercise's origin" "$json"
done << 'TABLE'
sum_two_right 0 true true true true 100
sum_two_space 1 false true false true 0
sum_two_blank 1 false false true true 0
sum_two_both 1 false false false true 0
sum_two_int 1 false false false false 60
TABLE

# Under Hydro's rule the version with a space and a blank line passes, and
# the report still tells what the exact comparison found: a different
# output (neither the space alone nor the newlines alone explain it).
sed -i 's/^compare: exact/compare: hydro/' ex/sum_two/exercise.txt
cp "$versions/sum_two_both.cpp" sum_two.cpp
json=$("$selfcheck" --exercises ex sum_two sum_two.cpp --json)
[ $? = 0 ] || fail "hydro: sum_two_both does not pass" "$json"
grep -qF '"name":"small","tier":"basic","description":"1 和 2：和是 3","passed":true' <<< "$json" &&
    grep -qF '"notes":["exact:output"]' <<< "$json" ||
    fail "hydro: the case does not keep the exact comparison's cause" "$json"
output=$(LANG=C.UTF-8 "$selfcheck" --exercises ex sum_two sum_two.cpp)
for line in '比较方式：忽略行末空格和空行（Hydro）（ignore-spaces-and-blank-lines）' \
    '  按忽略行末空格和空行（Hydro）通过：1 和 2：和是 3；精确比较的结果：输出不同（output）' \
    '得分：100/100' \
    '各判题规则下通过的基本用例：精确比较 0/3，忽略行末空格（hustoj） 0/3，忽略末尾空行（QingdaoU） 0/3，忽略行末空格和空行（Hydro） 3/3（全部通过）'; do
    grep -qxF -- "$line" <<< "$output" || fail "hydro: the report lacks: $line" "$output"
done
# Under hustoj's rule the version with two spaces passes, the cause kept.
sed -i 's/^compare: hydro/compare: hustoj/' ex/sum_two/exercise.txt
cp "$versions/sum_two_space.cpp" sum_two.cpp
json=$("$selfcheck" --exercises ex sum_two sum_two.cpp --json)
[ $? = 0 ] && grep -qF '"notes":["exact:trailing-space"]' <<< "$json" ||
    fail "hustoj: sum_two_space" "$json"
sed -i 's/^compare: hustoj/compare: exact/' ex/sum_two/exercise.txt

# The exercise's memory limit (64 MB) stops a version that fills 128 MB,
# which the sandbox's own limit lets through.
if [ -z "$sanitized" ]; then
    cp "$versions/sum_two_hog.cpp" sum_two.cpp
    json=$("$selfcheck" --exercises ex sum_two sum_two.cpp --json)
    grep -qF '"name":"small","tier":"basic","description":"1 和 2：和是 3","passed":false,"cause":"memory-limit"' <<< "$json" ||
        fail "memory: 64 does not stop 128 MB" "$json"
    sed -i '/^memory:/d' ex/sum_two/exercise.txt
    "$selfcheck" --exercises ex sum_two sum_two.cpp > /dev/null || fail "128 MB under the sandbox's limit" ""
fi

# A binary data file in hex, a missing file, a robust case's exit status.
cp "$versions/bin_sum_right.cpp" bin_sum.cpp
json=$("$selfcheck" --exercises ex bin_sum bin_sum.cpp --json)
[ $? = 0 ] && grep -qF '"name":"two_numbers","tier":"basic","description":"1 和 2","passed":true' <<< "$json" &&
    grep -qF '"name":"missing_file","tier":"robust","description":"没有 nums.bin","passed":true' <<< "$json" ||
    fail "bin_sum" "$json"
# The same version writing one byte more into the file fails on the file.
sed 's/fclose(file);/fclose(file); file = fopen("nums.bin", "ab"); fputc(0, file); fclose(file);/' \
    "$versions/bin_sum_right.cpp" > bin_sum.cpp
json=$("$selfcheck" --exercises ex bin_sum bin_sum.cpp --json)
grep -qF '"name":"two_numbers","tier":"basic","description":"1 和 2","passed":false,"cause":"files"' <<< "$json" ||
    fail "bin_sum: a changed data file passes" "$json"

# The list shows the built-in examples beside the teacher's, marked; an
# exported example with another title takes the built-in one's place.
"$selfcheck" --export route_demo ex > /dev/null || fail "export route_demo" ""
sed -i 's/^title: .*/title: 最短路线（教师改过）/' ex/route_demo/exercise.txt
list=$(LANG=C.UTF-8 "$selfcheck" --exercises ex)
for line in '  month_grid          内置例子' '  sum_two             教师的练习（ex/sum_two）：输入两个整数，输出它们的和' \
    '  route_demo          教师的练习（ex/route_demo），替换了同名的内置例子：最短路线（教师改过）'; do
    grep -qxF -- "$line" <<< "$list" || fail "the list lacks: $line" "$list"
done
[ "$(grep -c '^  ' <<< "$list")" = 36 ] || fail "the list does not hold 34 + 2 exercises" "$list"
json=$("$selfcheck" --exercises ex route_demo "$root/intro/route_demo.cpp" --json)
[ $? = 0 ] && grep -qF '"origin":"teacher-replacing-built-in"' <<< "$json" || fail "route_demo replaced" "$json"

# The class check: the exercises' table beside the class report.
mkdir -p class/li
cp "$versions/sum_two_space.cpp" class/li/sum_two.cpp
cp "$root/intro/route_demo.cpp" class/li/
"$selfcheck" --class class --exercises ex > /dev/null || fail "the class check failed" ""
rows=$(tr -d '\r' < class/exercise-report.csv | sed 's/^\xEF\xBB\xBF//')
expected='student,program,origin,compare,exact,ignore-line-end-spaces,ignore-final-blank-lines,ignore-spaces-and-blank-lines,score,score_total
li,route_demo,teacher-replacing-built-in,exact,pass,pass,pass,pass,2,2
li,sum_two,teacher,exact,fail,pass,fail,pass,0,100'
[ "$rows" = "$expected" ] || fail "exercise-report.csv" "$rows"
grep -q '^li,sum_two,0,3,0,0,fail,trailing-space' class/class-report.csv ||
    fail "class-report.csv lacks sum_two" "$(cat class/class-report.csv)"

# Malformed exercises: exit status 2 and one line naming the file, the
# line and the fault; nothing of the folder is used.
bad() { # WHAT EXPECTED-LINE, with the folder bad/x prepared
    local output status
    output=$(LANG=C.UTF-8 "$selfcheck" --exercises bad x x.cpp)
    status=$?
    [ $status = 2 ] && [ "$(wc -l <<< "$output")" = 1 ] && [ "$output" = "$2" ] ||
        fail "$1: exit status $status" "$output"
}
fresh() {
    rm -rf bad && mkdir -p bad/x && printf 'name: x\n' > bad/x/exercise.txt
}
touch x.cpp
fresh && printf '=== case a\n=== input\n1\n' > bad/x/cases.txt
bad "a missing output" '练习有误：bad/x/cases.txt：第 1 行：用例“a”缺少“=== output”块'
fresh && printf 'name: x\nlimit: 3\n' > bad/x/exercise.txt && printf '=== output\n1\n' > bad/x/a.txt
bad "an unknown key" '练习有误：bad/x/exercise.txt：第 2 行：不认识的“limit”'
fresh && printf 'description: d\n=== input <<END\n1\n=== output\n' > bad/x/a.txt
bad "a block never closed" '练习有误：bad/x/a.txt：第 2 行：块没有结束：缺少一行“END”'
fresh && printf '=== output hex\n6\n' > bad/x/a.txt
bad "odd hex digits" '练习有误：bad/x/a.txt：第 1 行：hex 块的数字个数是单数（每个字节两位）'
fresh && printf 'judge: random\n=== output\n1\n' > bad/x/a.txt
bad "an unknown judge" '练习有误：bad/x/a.txt：第 1 行：没有叫“random”的判定（judge: class_scan 或 address_demo）'
fresh && printf 'name: x\nweight: b 3\n' > bad/x/exercise.txt && printf '=== output\n1\n' > bad/x/a.txt
bad "a weight of no case" '练习有误：bad/x/exercise.txt：第 2 行：没有叫“b”的用例'
fresh && printf '=== output\n1\n' > bad/x/a.txt && truncate -s 1G bad/x/big.txt
bad "a file of 1 GB" '练习有误：bad/x/big.txt：文件太大（1024 MB，最多 16 MB）'
fresh && printf '=== output\n1\n=== before ../escape.txt\nX\n' > bad/x/a.txt
bad "a file outside the run's folder" '练习有误：bad/x/a.txt：第 3 行：文件名“../escape.txt”不能含 / \ : 也不能是 . 或 ..'
fresh && printf '=== output\n1\n' > bad/x/a.txt
output=$(LANG=C.UTF-8 "$selfcheck" --exercises bad y y.cpp)
[ $? = 2 ] && grep -q '^没有叫 y 的例子或练习。' <<< "$output" || fail "a name of no exercise" "$output"
exit $failed
