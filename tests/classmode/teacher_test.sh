#!/usr/bin/env bash
# A teacher's own case files run beside the course's cases and are marked
# as the teacher's, in the single-program check and in the class check; a
# file that is not a case is a usage error.
#   teacher_test.sh SELFCHECK PROJECT_DIR
set -uo pipefail
selfcheck=$1 root=$2
cases=$root/tests/classmode/teacher
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failed=0
cd "$work" || exit 1

fail() {
    echo "$1"
    echo "$2" | head -c 3000
    echo
    failed=1
}

json=$("$selfcheck" route_demo "$root/intro/route_demo.cpp" --cases "$cases" --json)
status=$?
# The course's own route_demo passes the teacher's basic case (its text
# converted to GBK) and fails the robust one that wants exit status 3.
[ $status = 0 ] || fail "route_demo: exit status $status" "$json"
for part in \
    '"name":"teacher/route_demo_routes","tier":"basic","description":"【教师】两条最短路线","passed":true' \
    '"name":"teacher/route_demo_status","tier":"robust","description":"【教师】退出状态是 3（课程的程序返回 0，这个用例不通过）","passed":false,"cause":"exit-status"'; do
    grep -qF "$part" <<< "$json" || fail "route_demo's report lacks $part" "$json"
done
output=$(LANG=C.UTF-8 "$selfcheck" route_demo "$root/intro/route_demo.cpp" --cases "$cases")
grep -q '✗ 【教师】退出状态是 3' <<< "$output" || fail "the terminal does not mark the teacher's case" "$output"

# Files before and after, and texts without a final newline.
json=$("$selfcheck" content_echo "$root/datafiles/content_echo.cpp" --cases "$cases" --json)
grep -qF '"name":"teacher/content_echo_files","tier":"robust","description":"【教师】test1.txt 里只有 ABC，没有换行","passed":true' <<< "$json" ||
    fail "content_echo's teacher case" "$json"

# The class check counts them in.
mkdir -p class/student
cp "$root/intro/route_demo.cpp" class/student/
"$selfcheck" --class class --cases "$cases" > /dev/null || fail "the class check failed" ""
row=$(grep '^student,route_demo' class/class-report.csv | tr -d '\r')
# The robust case's cause is apart from the basic ones, and counts for nothing.
[ "$row" = "student,route_demo,3,3,0,1,pass,,exit-status,100,route_demo.cpp" ] ||
    fail "the class row: $row" ""
grep -qF '【教师】退出状态是 3' class/class-report.html || fail "the page does not show the teacher's case" ""

# A file that is not a case.
mkdir bad
printf 'program: route_demo\n=== middle\n' > bad/broken.txt
output=$(LANG=C.UTF-8 "$selfcheck" route_demo "$root/intro/route_demo.cpp" --cases bad)
status=$?
{ [ $status = 2 ] && grep -q '教师用例有误：broken.txt：第 2 行' <<< "$output"; } ||
    fail "a broken case file: exit status $status" "$output"
output=$("$selfcheck" --class class --cases bad)
[ $? = 2 ] || fail "a broken case file in the class check was taken" "$output"

# A key the case format does not have, and known keys with a value they
# cannot take, each told with its file and line.
while IFS='|' read -r lines message; do
    rm -rf bad && mkdir bad
    printf '%b' "$lines" > bad/wrong.txt
    output=$(LANG=C.UTF-8 "$selfcheck" route_demo "$root/intro/route_demo.cpp" --cases bad)
    status=$?
    { [ $status = 2 ] && [ "$output" = "教师用例有误：wrong.txt：$message" ]; } ||
        fail "$lines: exit status $status, not: $message" "$output"
done << 'TABLE'
program: route_demo\ntier: hard\n|第 2 行：“tier”的值“hard”不对
program: route_demo\ndescription: x\ntier:\n|第 3 行：“tier”的值“”不对
program: route_demo\nlevel: basic\n|第 2 行：不认识的“level”
program: route_demo\nstatus: 3x\n|第 2 行：“status”的值“3x”不对
TABLE

# A folder that is not there, or holds no case file, is said so.
mkdir empty
for folder in nowhere empty; do
    output=$(LANG=C.UTF-8 "$selfcheck" --class class --cases $folder)
    status=$?
    { [ $status = 2 ] && grep -qE "找不到用例文件夹：nowhere|empty 里没有用例文件" <<< "$output"; } ||
        fail "--cases $folder: exit status $status" "$output"
done
exit $failed
