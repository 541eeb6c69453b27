#!/usr/bin/env bash
# Judges' data taken as it is: a hustoj data folder (weights, judge.conf,
# a file saved with a BOM and CR LF), QingdaoU test cases (info, numbered
# cases) and Hydro data (config.yaml, inputN.txt) become exactly the
# expected exercise folders, and judge a right and a wrong version as the
# judge's own rule would; a character GBK lacks, a special judge and a gap
# in the numbering are named.
#   import_test.sh SELFCHECK PROJECT_DIR
set -uo pipefail
selfcheck=$1 root=$2
packages=$root/tests/exercises/packages
versions=$root/tests/exercises/versions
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
same() { # WHAT FILE EXPECTED
    [ "$(cat "$2")" = "$3" ] || fail "$1: $2 differs" "$(diff <(cat "$2") <(echo "$3"))"
}

output=$(LANG=C.UTF-8 "$selfcheck" --import "$packages/a_plus_b" ex)
[ $? = 0 ] || fail "hustoj: the import failed" "$output"
grep -qxF "  转换：$packages/a_plus_b/small[20].out：去掉 BOM，CR LF 改为 LF，UTF-8 转为 GBK" <<< "$output" ||
    fail "hustoj: the conversion is not told" "$output"
# hustoj ignores spaces at line ends unless judge.conf says otherwise;
# "[20]" is worth 20 points, an unmarked case 10; cases in name order.
same hustoj ex/a_plus_b/exercise.txt '# 从 hustoj 的数据导入
name: a_plus_b
title: a_plus_b
compare: hustoj
weight: negative 30
weight: small 20
weight: zero_weight 10'
same hustoj ex/a_plus_b/cases.txt '=== case negative
=== input
-5 3
=== output
和：-2
=== case small
=== input
1 2
=== output
和：3
=== case zero_weight
=== input
100 200
=== output
和：300'

"$selfcheck" --import "$packages/qdu_sum" ex > /dev/null || fail "qingdaou: the import failed" ""
same qingdaou ex/qdu_sum/exercise.txt '# 从 qingdaou 的数据导入
name: qdu_sum
title: qdu_sum
compare: qingdaou'
# (the second output ends in a blank line)
[ "$(tail -c 4 ex/qdu_sum/cases.txt | od -An -tx1)" = " 2d 35 0a 0a" ] ||
    fail "qingdaou: the blank line at the end is lost" "$(cat ex/qdu_sum/cases.txt)"

"$selfcheck" --import "$packages/hydro_sum" ex > /dev/null || fail "hydro: the import failed" ""
# 1500ms is 2 seconds, 128m 128 MB; the second subtask's 70 points are
# shared by its two cases.
same hydro ex/hydro_sum/exercise.txt '# 从 hydro 的数据导入
name: hydro_sum
title: hydro_sum
compare: hydro
time: 2
memory: 128
weight: case1 30
weight: case2 35
weight: case3 35'

# exercise  version  exit  exact  spaces  final-blank-lines  both
while read -r exercise version status exact spaces blanks both; do
    cp "$versions/$version.cpp" v.cpp
    json=$("$selfcheck" --exercises ex "$exercise" v.cpp --json)
    got=$?
    want="\"passes_by_rule\":{\"exact\":$exact,\"ignore-line-end-spaces\":$spaces,\"ignore-final-blank-lines\":$blanks,\"ignore-spaces-and-blank-lines\":$both}"
    [ $got = "$status" ] || fail "$exercise $version: exit status $got, not $status" "$json"
    grep -qF "$want" <<< "$json" || fail "$exercise $version: not $want" "$json"
done << 'TABLE'
a_plus_b plain_sum_right 0 true true true true
a_plus_b plain_sum_space 0 false true false true
a_plus_b plain_sum_minus 1 false false false false
qdu_sum plain_sum_right 0 false false true true
qdu_sum plain_sum_space 1 false false false true
hydro_sum plain_sum_right 0 false true false true
hydro_sum plain_sum_minus 1 false false false false
TABLE
cp "$versions/plain_sum_minus.cpp" v.cpp
json=$("$selfcheck" --exercises ex a_plus_b v.cpp --json)
grep -qF '"score":0,"score_total":60' <<< "$json" || fail "hustoj: the wrong version's score" "$json"
# 0 - 0 is right: only the last case's 35 points.
json=$("$selfcheck" --exercises ex hydro_sum v.cpp --json)
grep -qF '"score":35,"score_total":100' <<< "$json" || fail "hydro: the wrong version's score" "$json"

# --exercises takes the judges' folders as they are.
cp "$versions/plain_sum_space.cpp" v.cpp
json=$("$selfcheck" --exercises "$packages" a_plus_b v.cpp --json)
[ $? = 0 ] && grep -qF "\"origin\":\"teacher\",\"folder\":\"$packages/a_plus_b\",\"compare\":\"ignore-line-end-spaces\"" <<< "$json" &&
    grep -qF '"score":60,"score_total":60' <<< "$json" || fail "--exercises on the packages" "$json"

# A character GBK lacks: named with its file and line, the rest imported.
cp -r "$packages/a_plus_b" emoji
printf '1 1\n' > emoji/face.in
printf '和：2\n\xf0\x9f\x98\x80\n' > emoji/face.out
output=$(LANG=C.UTF-8 "$selfcheck" --import emoji ex)
[ $? = 1 ] && grep -qxF '  不能转换：emoji/face.out：第 2 行有 GBK 没有的字符，按原样的字节保留' <<< "$output" ||
    fail "a character GBK lacks" "$output"
# A special judge is left out; a gap in QingdaoU's numbering is refused.
output=$(LANG=C.UTF-8 "$selfcheck" --exercises emoji a_plus_b v.cpp)
[ $? = 2 ] && [ "$output" = '练习有误：emoji/face.out：第 2 行有 GBK 没有的字符，按原样的字节保留' ] ||
    fail "--exercises on a package with a character GBK lacks" "$output"
cp -r "$packages/a_plus_b" spj && touch spj/spj.cc
output=$(LANG=C.UTF-8 "$selfcheck" --import spj ex)
[ $? = 1 ] && [ "$output" = '没有导入 spj：spj/spj.cc：是特判程序：不能导入（特判的题目，要按精确比较导入时加 --spj-exact）' ] &&
    [ ! -e ex/spj ] || fail "spj" "$output"
cp -r "$packages/qdu_sum" gap && mv gap/2.in gap/3.in && mv gap/2.out gap/3.out
output=$(LANG=C.UTF-8 "$selfcheck" --import gap ex)
[ $? = 2 ] && [ "$output" = '无法导入：gap：用例编号不连续：缺少 2.in' ] || fail "a gap" "$output"
exit $failed
