#!/usr/bin/env bash
# Judges' packages as zips and FPS files (made by make_packages.py from the
# formats' documentation): each becomes exactly the expected exercise and
# judges a right and a wrong version, given to --import or to --exercises
# as it is; names in GBK and in flagged UTF-8 are read; a special judge is
# left out unless asked for; each bad zip gets its one line.
#   packages_test.sh SELFCHECK PROJECT_DIR
set -uo pipefail
selfcheck=$1 root=$2
versions=$root/tests/exercises/versions
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work" || exit 1
python3 "$root/tests/exercises/make_packages.py" . || exit 1
failed=0
fail() {
    echo "$1"
    echo "$2" | head -c 3000
    echo
    failed=1
}
same() { # WHAT FILE EXPECTED
    [ "$(cat "$2")" = "$3" ] || fail "$1: $2 differs" "$(diff <(cat "$2") <(echo "$3"))"
}
has_lines() { # WHAT OUTPUT LINE...
    local what=$1 output=$2 line
    shift 2
    for line in "$@"; do
        grep -qxF -- "$line" <<< "$output" || fail "$what: no line: $line" "$output"
    done
}

# hustoj, zipped on Chinese Windows (样例 in GBK, no UTF-8 flag) and
# elsewhere (负数 in UTF-8, flagged): the names read back as Chinese, the
# cases in name order (bytes of UTF-8), Chinese names numbered with the
# file's name as the description; [20] is 20 points, unmarked 10.
output=$(LANG=C.UTF-8 "$selfcheck" --import hustoj.zip ex)
[ $? = 0 ] || fail "hustoj.zip: the import failed" "$output"
has_lines hustoj.zip "$output" '导入 hustoj 的数据：hustoj，3 个用例' \
    '  转换：hustoj.zip/样例[20].out：UTF-8 转为 GBK' '  转换：hustoj.zip/负数[30].out：UTF-8 转为 GBK'
same hustoj.zip ex/hustoj/exercise.txt '# 从 hustoj 的数据导入
name: hustoj
title: hustoj
compare: hustoj
weight: zero 10
weight: case2 20
weight: case3 30'
same hustoj.zip ex/hustoj/cases.txt '=== case zero
=== input
0 0
=== output
和：0
=== case case2
description: 样例[20].in
=== input
1 2
=== output
和：3
=== case case3
description: 负数[30].in
=== input
-5 3
=== output
和：-2'

# QingdaoU's test-case zip: numbered cases, its trim.
LANG=C.UTF-8 "$selfcheck" --import qdu_cases.zip ex > /dev/null || fail "qdu_cases.zip: the import failed" ""
same qdu_cases.zip ex/qdu_cases/exercise.txt '# 从 qingdaou 的数据导入
name: qdu_cases
title: qdu_cases
compare: qingdaou'
same qdu_cases.zip ex/qdu_cases/cases.txt '=== case case1
=== input
1 2
=== output
和：3
=== case case2
=== input
10 -4
=== output
和：6'

# QingdaoU's export: the OI problem with its id, title, limits (1500 ms is
# 2 s), scores and answer; the special judge's problem left out, and taken
# for an exact comparison when asked.
output=$(LANG=C.UTF-8 "$selfcheck" --import qdu_export.zip ex)
[ $? = 1 ] || fail "qdu_export.zip: not status 1 for the problem left out" "$output"
has_lines qdu_export.zip "$output" '导入 qingdaou 的数据：sum2，2 个用例' \
    '  转换：sum2/solution.cpp：题目带的标准程序（可以用 --record 检查用例）' \
    '没有导入 spj1：qdu_export.zip/2/problem.json：是特判（spj）的题目：不能导入（特判的题目，要按精确比较导入时加 --spj-exact）'
same qdu_export.zip ex/sum2/exercise.txt '# 从 qingdaou 的数据导入
name: sum2
title: 两数之和
compare: qingdaou
time: 2
memory: 128
weight: case1 40
weight: case2 60'
grep -qF 'printf("和：%d\n", a + b);' ex/sum2/solution.cpp || fail "qdu_export.zip: the answer" "$(cat ex/sum2/solution.cpp)"
[ ! -e ex/spj1 ] || fail "qdu_export.zip: the special judge's problem was written" ""
output=$(LANG=C.UTF-8 "$selfcheck" --import qdu_export.zip ex --spj-exact)
[ $? = 0 ] && grep -qxF '  转换：qdu_export.zip/2/problem.json：是特判（spj）的题目：特判不能导入，按精确比较检查' <<< "$output" &&
    grep -qxF 'compare: exact' ex/spj1/exercise.txt || fail "qdu_export.zip --spj-exact" "$output"

# Hydro: testdata/ with config.yaml; subtask 1 ("min", 40) needs both its
# cases, subtask 2 ("sum", 60) is its one case's.
LANG=C.UTF-8 "$selfcheck" --import hydro.zip ex > /dev/null || fail "hydro.zip: the import failed" ""
same hydro.zip ex/hydro/exercise.txt '# 从 hydro 的数据导入
name: hydro
title: hydro
compare: hydro
time: 1
memory: 64
weight: a2-1 60
subtask: 40 all a1-1 a1-2'

# Without config.yaml, a1-2 is subtask 1's second case: 100 points shared
# by the two subtasks, each all or nothing.
output=$(LANG=C.UTF-8 "$selfcheck" --import hydro_names.zip ex)
[ $? = 0 ] && grep -qxF '  转换：hydro_names.zip：按文件名分成 2 个子任务（aN-M：子任务 N 的第 M 个用例），共 100 分，子任务的用例全部通过才得分' <<< "$output" ||
    fail "hydro_names.zip: the import" "$output"
same hydro_names.zip ex/hydro_names/exercise.txt '# 从 hydro 的数据导入
name: hydro_names
title: hydro_names
compare: hydro
weight: a2-1 50
subtask: 50 all a1-1 a1-2'

# FPS: a BOM and CR LF; the first item whole, with its sample and tests
# (2000 ms, 131072 KB for the second); the smiley on line 43 of the file.
output=$(LANG=C.UTF-8 "$selfcheck" --import problems.xml ex)
[ $? = 1 ] || fail "problems.xml: not status 1 for the character GBK lacks" "$output"
has_lines problems.xml "$output" '导入 fps 的数据：plus，3 个用例' '  转换：problems.xml：去掉 BOM' \
    '  转换：problems.xml：CR LF 改为 LF' '  转换：problems.xml：UTF-8 转为 GBK' \
    '导入 fps 的数据：problems_2，1 个用例' \
    '  不能转换：problems.xml：第 43 行有 GBK 没有的字符，按原样的字节保留'
same problems.xml ex/plus/exercise.txt '# 从 fps 的数据导入
name: plus
title: plus
compare: exact
time: 1
memory: 64'
same problems.xml ex/plus/cases.txt '=== case sample1
=== input
1 2
=== output
和：3
=== case test1
=== input
-5 3
=== output
和：-2
=== case test2
=== input
100 200
=== output
和：300'
grep -qxF 'time: 2' ex/problems_2/exercise.txt && grep -qxF 'memory: 128' ex/problems_2/exercise.txt &&
    grep -qxF 'title: 两数之和（表情）' ex/problems_2/exercise.txt || fail "problems.xml: the second item" "$(cat ex/problems_2/exercise.txt)"

# The packages given to --exercises as they are, against a right version
# and one that subtracts (0 - 0 is right: hustoj's zero, Hydro's a1-2).
# package  exercise  version  exit  all rules pass  score
while read -r package exercise version status passes score; do
    cp "$versions/$version.cpp" v.cpp
    json=$("$selfcheck" --exercises "$package" "$exercise" v.cpp --json)
    got=$?
    [ $got = "$status" ] || fail "$package $version: exit status $got, not $status" "$json"
    grep -qF "\"passes_by_rule\":{\"exact\":$passes,\"ignore-line-end-spaces\":$passes,\"ignore-final-blank-lines\":$passes,\"ignore-spaces-and-blank-lines\":$passes}" <<< "$json" ||
        fail "$package $version: not all $passes" "$json"
    if [ "$score" != - ]; then
        grep -qF "\"score\":${score%/*},\"score_total\":${score#*/}}" <<< "$json" || fail "$package $version: not $score" "$json"
    fi
    grep -qF "\"origin\":\"teacher\",\"folder\":\"$package\"" <<< "$json" || fail "$package: the origin" "$json"
done << 'TABLE'
hustoj.zip hustoj plain_sum_right 0 true 60/60
hustoj.zip hustoj plain_sum_minus 1 false 10/60
qdu_cases.zip qdu_cases plain_sum_right 0 true -
qdu_cases.zip qdu_cases plain_sum_minus 1 false -
qdu_export.zip sum2 plain_sum_right 0 true 100/100
qdu_export.zip sum2 plain_sum_minus 1 false 0/100
hydro.zip hydro plain_sum_right 0 true 100/100
hydro.zip hydro plain_sum_minus 1 false 0/100
hydro_names.zip hydro_names plain_sum_right 0 true 100/100
hydro_names.zip hydro_names plain_sum_minus 1 false 0/100
problems.xml plus plain_sum_right 0 true -
problems.xml plus plain_sum_minus 1 false -
TABLE
# A folder of packages lists them, and the exercises it cannot use.
mkdir all && cp ./*.zip problems.xml all/
list=$(LANG=C.UTF-8 "$selfcheck" --exercises all)
has_lines "the list" "$list" '  sum2                教师的练习（all/qdu_export.zip）：两数之和' \
    '  plus                教师的练习（all/problems.xml）：plus' \
    '  没有用：problems_2：all/problems.xml：第 43 行有 GBK 没有的字符，按原样的字节保留'
output=$(LANG=C.UTF-8 "$selfcheck" --exercises hydro.zip nosuch v.cpp)
[ $? = 2 ] && [ "$(head -n 1 <<< "$output")" = '没有叫 nosuch 的例子或练习。用法：./selfcheck 例子名 文件 [--json] [--cases 用例文件夹] [--exercises 练习文件夹]' ] ||
    fail "a name that is no exercise's" "$output"

# A package named "...zip" is the exercise "_..", inside the folder given.
mkdir -p dots/in && cp hustoj.zip dots/...zip
output=$(LANG=C.UTF-8 "$selfcheck" --import dots/...zip dots/in)
[ $? = 0 ] && [ -f dots/in/_../exercise.txt ] && [ "$(ls -A dots)" = "$(printf '...zip\nin')" ] ||
    fail "...zip" "$output$(ls -R dots)"

# Bad packages: one line each, status 2, nothing written.
while IFS='|' read -r file line; do
    output=$(LANG=C.UTF-8 "$selfcheck" --import "bad/$file" bad_out)
    [ $? = 2 ] && [ "$output" = "无法导入：bad/$file：$line" ] || fail "bad/$file" "$output"
    [ ! -e bad_out ] || fail "bad/$file: something was written" "$(ls -R bad_out)"
done << 'TABLE'
outside.zip|条目 ../evil.in：有“..”，在文件夹外面
absolute.zip|条目 /etc/evil.in：是绝对路径，在文件夹外面
link.zip|条目 data.in：是链接，不能解压
nameless.zip|条目 FF FE 2E 69 6E：名字既不是 UTF-8 也不是 GBK
large.zip|条目 2.in：解压后有 20 MB，每个文件最多 16 MB
bomb.zip|条目 2.in：解压后比它声明的 1000 字节多（zip 炸弹？），不能解压
damaged.zip|条目 2.in：已经损坏（解压出错或校验和不对）
encrypted.zip|条目 1.out：加密了，不能解压
huge.zip|文件太大（1024 MB，zip 最多 256 MB）
no_cases.zip|没有找到用例（hustoj 的 NAME.in/NAME.out、QingdaoU 的 info 和 1.in/1.out、Hydro 的 input1.txt/output1.txt 或 config.yaml）
TABLE
exit $failed
