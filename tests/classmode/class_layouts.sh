#!/usr/bin/env bash
# The class check of classes as they arrive, made here: folders with a
# subfolder, names in another case and with copy suffixes, a Dev-C++ and a
# Visual Studio project, a roster with a student who handed nothing in and
# a student it lacks; a flat folder of 学号_姓名_程序名.cpp; one program
# per student under any name (--as); Moodle's download with its grading
# worksheet (--robust-counts). Each gives exactly the expected
# class-report.csv and class-grades.csv, written from the rules:
#   every exercise is worth 100 points, the share of its basic cases passed;
#   a build error and a missing exercise score 0; of two files for one
#   program the newer one is used.
# A class where nothing matches, and --class without a folder, are errors.
#   class_layouts.sh SELFCHECK PROJECT_DIR
set -uo pipefail
selfcheck=$1 root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failed=0
fail() {
    echo "$*"
    failed=1
}
# The course's own versions (all cases pass): sign_check has 12 basic and
# 8 robust cases, digit_cubes and quiet_trace 2 basic ones each.
right_sign=$root/branching/sign_check.cpp
right_cubes=$root/loops/digit_cubes.cpp
right_trace=$root/intro/quiet_trace.cpp
# A student's sign_check that calls 0 positive: of the basic cases, "0",
# "-0" and "0.7" fail (9 of 12 pass: 75 points); it never says 输入错误, so
# every robust case fails too (9 of 20 with them: 45 points).
zero_positive=$work/zero_positive.cpp
cat > "$zero_positive" << 'EOF'
#include <stdio.h>

int main()
{
    int num;
    printf("请输入一个整数：");
    scanf("%d", &num);
    if (num >= 0)
        printf("%d是正数\n", num);
    else
        printf("%d是负数\n", num);
    return 0;
}
EOF
# One that does not build.
broken=$work/broken.cpp
cat > "$broken" << 'EOF'
#include <stdio.h>
void main()
{
    int n;
    scanf("%d", &n);
    if (n > 0) printf("%d是正数\n", n)
}
EOF
put() { # source path-in-class [date]
    mkdir -p "$(dirname "$work/$2")"
    cp "$1" "$work/$2"
    touch -d "${3:-2025-03-01 10:00}" "$work/$2"
}
expect() { # file-in-out name, then the rows
    local out=$1 name=$2
    shift 2
    { printf '\xEF\xBB\xBF'; printf '%s\r\n' "$@"; } > "$work/expected"
    if ! cmp -s "$work/expected" "$out/$name"; then
        fail "$out/$name differs from the expected:"
        diff "$work/expected" "$out/$name"
    fi
}
run() { # out-folder arguments...
    mkdir -p "$1"
    LANG=C.UTF-8 "$selfcheck" --out "$1" "${@:2}" > "$1.terminal" 2>&1
    local status=$?
    [ $status = 0 ] || fail "exit status $status: ${*:2}: $(cat "$1.terminal")"
}
header='student,program,basic_passed,basic_total,robust_passed,robust_total,verdict,causes,robust_causes,score,file'
missing='0,0,0,0,missing,,,0,'

# 1. Folders, as a class hands in through a course site.
put "$right_sign" 'folders/2023001_张三/作业3/sign_check.cpp'
put "$right_cubes" 'folders/2023001_张三/digit_cubes/main.cpp'
put /dev/null 'folders/2023001_张三/digit_cubes/digit_cubes.dev'
put "$right_trace" 'folders/2023001_张三/Quiet_Trace.cpp'
put "$right_sign" 'folders/李四_2023002/sign_check.cpp' '2025-03-01 09:00'
put "$zero_positive" 'folders/李四_2023002/sign_check (1).cpp' '2025-03-01 11:00'
put "$right_trace" 'folders/李四_2023002/quiet_trace - 副本.cpp'
put /dev/null 'folders/王五/digit_cubes/digit_cubes.sln'
put /dev/null 'folders/王五/digit_cubes/digit_cubes/digit_cubes.vcxproj'
put "$right_cubes" 'folders/王五/digit_cubes/digit_cubes/源.cpp'
put "$broken" 'folders/王五/sign_check.cpp'
put "$right_trace" 'folders/王五/notes.txt'
put "$right_trace" 'folders/王五/month_grid.cpp'
put "$right_trace" 'folders/钱七/quiet_trace(2).cpp'
printf '\xEF\xBB\xBF学号,姓名\r\n2023001,张三\r\n2023002,李四\r\n2023003,王五\r\n2023004,赵六\r\n' \
    > "$work/roster.csv"
run "$work/out1" --class "$work/folders" --assignment sign_check,digit_cubes,quiet_trace \
    --roster "$work/roster.csv"
# The folders in their bytes' order, then the roster's student with none.
expect "$work/out1" class-report.csv "$header" \
    '2023001_张三,sign_check,12,12,8,8,pass,,,100,作业3/sign_check.cpp' \
    '2023001_张三,digit_cubes,2,2,0,0,pass,,,100,digit_cubes/main.cpp' \
    '2023001_张三,quiet_trace,2,2,0,0,pass,,,100,Quiet_Trace.cpp' \
    '李四_2023002,sign_check,9,12,0,8,fail,output,output,75,sign_check (1).cpp' \
    "李四_2023002,digit_cubes,$missing" \
    '李四_2023002,quiet_trace,2,2,0,0,pass,,,100,quiet_trace - 副本.cpp' \
    '王五,sign_check,0,0,0,0,build-error,,,0,sign_check.cpp' \
    '王五,digit_cubes,2,2,0,0,pass,,,100,digit_cubes/digit_cubes/源.cpp' \
    "王五,quiet_trace,$missing" \
    "钱七,sign_check,$missing" \
    "钱七,digit_cubes,$missing" \
    '钱七,quiet_trace,2,2,0,0,pass,,,100,quiet_trace(2).cpp' \
    "赵六,sign_check,$missing" \
    "赵六,digit_cubes,$missing" \
    "赵六,quiet_trace,$missing"
expect "$work/out1" class-grades.csv '学号,姓名,sign_check,digit_cubes,quiet_trace,总分' \
    '2023001,张三,100,100,100,300' \
    '2023002,李四,75,0,100,175' \
    '2023003,王五,0,100,0,100' \
    '2023004,赵六,0,0,0,0' \
    ',钱七,0,0,100,100'
page=$work/out1/class-report.html
for listed in '李四_2023002：sign_check.cpp（没有用：sign_check 用的是 sign_check (1).cpp，较新的文件先用）' \
    '王五：notes.txt（不是本课程的例子）' '王五：month_grid.cpp（不在本次作业里）' \
    '钱七：不在名单里（名单里没有钱七）' '赵六（什么都没交）：sign_check digit_cubes quiet_trace'; do
    grep -qF "$listed" "$page" || fail "the page does not list: $listed"
done
# Only the assignment's three columns.
[ "$(grep -o '<th class="program">' "$page" | wc -l)" = 3 ] || fail "not 3 columns of programs"
grep -qF '什么都没交（名单里有）：赵六' "$work/out1.terminal" || fail "the terminal: $(cat "$work/out1.terminal")"

# 2. A flat folder as a chat group collects it; no assignment: the
# programs someone handed in.
put "$right_sign" 'flat/2023001_张三_sign_check.cpp'
put "$zero_positive" 'flat/2023002_李四_Sign_Check(2).cpp'
put "$right_trace" 'flat/李四_2023002_quiet_trace.cpp'
put "$right_trace" 'flat/readme.txt'
run "$work/out2" --class "$work/flat"
expect "$work/out2" class-report.csv "$header" \
    '2023001_张三,sign_check,12,12,8,8,pass,,,100,sign_check.cpp' \
    "2023001_张三,quiet_trace,$missing" \
    '2023002_李四,sign_check,9,12,0,8,fail,output,output,75,Sign_Check(2).cpp' \
    '2023002_李四,quiet_trace,2,2,0,0,pass,,,100,quiet_trace.cpp'
expect "$work/out2" class-grades.csv '学号,姓名,sign_check,quiet_trace,总分' \
    '2023001,张三,100,0,100' \
    '2023002,李四,75,100,175'
grep -qF 'readme.txt（不在学生的文件夹里）' "$work/out2/class-report.html" || fail "readme.txt is not listed"

# 3. One program each, under any name.
put "$right_trace" 'any/张三/main.cpp'
put "$right_trace" 'any/李四/作业.cpp'
run "$work/out3" --class "$work/any" --as quiet_trace
expect "$work/out3" class-report.csv "$header" \
    '张三,quiet_trace,2,2,0,0,pass,,,100,main.cpp' \
    '李四,quiet_trace,2,2,0,0,pass,,,100,作业.cpp'

# 4. Moodle's download and its grading worksheet; the robust cases count.
put "$zero_positive" 'moodle/张三_12345_assignsubmission_file_/sign_check.cpp'
put "$right_trace" 'moodle/张三_12345_assignsubmission_file_/quiet_trace.cpp'
put "$right_trace" 'moodle/Participant 67890_67890_assignsubmission_file_/quiet_trace.cpp'
{
    printf '"Identifier","Full name","Email address","Status","Grade","Maximum Grade","Grade can be changed","Last modified (submission)","Last modified (grade)","Feedback comments"\n'
    printf '"Participant 12345","张三","zs@example.edu","Submitted for grading","","100.00","Yes","","",""\n'
    printf '"Participant 67890","李四","ls@example.edu","Submitted for grading","","100.00","Yes","","",""\n'
    printf '"Participant 11111","赵六","zl@example.edu","No submission","","50.00","Yes","","",""\n'
} > "$work/worksheet.csv"
run "$work/out4" --class "$work/moodle" --roster "$work/worksheet.csv" --robust-counts \
    --assignment quiet_trace,sign_check
expect "$work/out4" class-grades.csv '学号,姓名,quiet_trace,sign_check,总分' \
    'Participant 12345,张三,100,45,145' \
    'Participant 67890,李四,100,0,100' \
    'Participant 11111,赵六,0,0,0'
# The grade out of each row's maximum: 145 of 200 is 72.50 of 100.
{
    printf 'Identifier,Full name,Email address,Status,Grade,Maximum Grade,Grade can be changed,Last modified (submission),Last modified (grade),Feedback comments\r\n'
    printf 'Participant 12345,张三,zs@example.edu,Submitted for grading,72.50,100.00,Yes,,,\r\n'
    printf 'Participant 67890,李四,ls@example.edu,Submitted for grading,50.00,100.00,Yes,,,\r\n'
    printf 'Participant 11111,赵六,zl@example.edu,No submission,0.00,50.00,Yes,,,\r\n'
} > "$work/expected"
cmp -s "$work/expected" "$work/out4/class-grades-moodle.csv" ||
    fail "class-grades-moodle.csv: $(diff "$work/expected" "$work/out4/class-grades-moodle.csv")"

# 5. A teacher's exercise with weights (sum_two: small 30, negative 30,
# large 40; the version on int fails large: 60 points), and the assignment
# given by the exercises folder's assignment.txt.
mkdir -p "$work/ex"
cp -r "$root/tests/exercises/sum_two" "$work/ex/"
printf 'assignment: sum_two, quiet_trace\n' > "$work/ex/assignment.txt"
put "$root/tests/exercises/versions/sum_two_int.cpp" 'own/2023001张三/sum_two.cpp'
put "$right_trace" 'own/2023001张三/quiet_trace.cpp'
put "$root/tests/exercises/versions/sum_two_right.cpp" 'own/2023002李四/sum_two.cpp'
put "$right_sign" 'own/2023002李四/sign_check.cpp'
run "$work/out6" --class "$work/own" --exercises "$work/ex"
expect "$work/out6" class-report.csv "$header" \
    '2023001张三,sum_two,2,3,0,0,fail,output,,60,sum_two.cpp' \
    '2023001张三,quiet_trace,2,2,0,0,pass,,,100,quiet_trace.cpp' \
    '2023002李四,sum_two,3,3,0,0,pass,,,100,sum_two.cpp' \
    "2023002李四,quiet_trace,$missing"
expect "$work/out6" class-grades.csv '学号,姓名,sum_two,quiet_trace,总分' \
    '2023001,张三,60,100,160' \
    '2023002,李四,100,0,100'

# 6. Errors: nothing matched; no folder after --class.
put "$right_trace" 'nothing/readme.txt'
mkdir -p "$work/nothing/张三"
output=$(LANG=C.UTF-8 "$selfcheck" --class "$work/nothing" --out "$work/out5" 2>&1)
status=$?
{ [ $status = 1 ] && grep -qF '没有找到要检查的程序' <<< "$output" &&
    [ ! -e "$work/out5/class-report.csv" ]; } || fail "a class of nothing: status $status: $output"
for arguments in "--class" "--class --out $work/out5"; do
    # shellcheck disable=SC2086 # the words of the arguments
    output=$(LANG=C.UTF-8 "$selfcheck" $arguments 2>&1)
    status=$?
    { [ $status = 2 ] && grep -qF '要给出班级文件夹' <<< "$output" && grep -qF -- '--roster' <<< "$output"; } ||
        fail "$arguments: status $status: $output"
done
# 7. The Moodle class of 4 handed in as the zip Moodle gives, and as one
# made on Chinese Windows (GBK names, no UTF-8 flag, backslashes), under a
# top folder: the same grades; the reports go beside the zip, and nothing
# of the unpacked class is left. A zip with an entry outside its folder is
# refused with its name, and nothing is checked.
python3 - "$work/moodle" "$work/zips" << 'PY'
import os, sys, time, zipfile
source, out = sys.argv[1], sys.argv[2]
os.makedirs(out)
def write(path, gbk, top=""):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for folder, _, files in sorted(os.walk(source)):
            for name in sorted(files):
                full = os.path.join(folder, name)
                inner = top + os.path.relpath(full, source)
                if gbk:
                    inner = inner.replace("/", "\\").encode("gbk").decode("cp437")
                info = zipfile.ZipInfo(inner, date_time=time.localtime(os.path.getmtime(full))[:6])
                with open(full, "rb") as f:
                    z.writestr(info, f.read(), zipfile.ZIP_DEFLATED)
write(os.path.join(out, "课程-作业3-123.zip"), False)
write(os.path.join(out, "gbk.zip"), True, "作业3/")
source = os.path.join(os.path.dirname(source), "folders")
write(os.path.join(out, "folders.zip"), False)
with zipfile.ZipFile(os.path.join(out, "outside.zip"), "w") as z:
    z.writestr("张三/../../evil.cpp", "int main() {}\n")
PY
for zip in 课程-作业3-123.zip gbk.zip; do
    rm -rf "$work/zips"/class-* "$work/tmp" && mkdir "$work/tmp"
    TMPDIR=$work/tmp LANG=C.UTF-8 "$selfcheck" --class "$work/zips/$zip" --roster "$work/worksheet.csv" \
        --robust-counts --assignment quiet_trace,sign_check > "$work/zip.terminal" 2>&1 ||
        fail "$zip: exit status $?: $(cat "$work/zip.terminal")"
    expect "$work/zips" class-grades.csv '学号,姓名,quiet_trace,sign_check,总分' \
        'Participant 12345,张三,100,45,145' \
        'Participant 67890,李四,100,0,100' \
        'Participant 11111,赵六,0,0,0'
    [ -z "$(ls -A "$work/tmp")" ] || fail "$zip: left in TMPDIR: $(ls -A "$work/tmp")"
done
# The class of 1 (subfolders, copy suffixes, case, Dev-C++ and Visual
# Studio projects) as a zip: the same reports as from its folder.
rm -f "$work/zips"/class-*
run "$work/zips" --class "$work/zips/folders.zip" --assignment sign_check,digit_cubes,quiet_trace \
    --roster "$work/roster.csv"
for report in class-report.csv class-grades.csv; do
    cmp -s "$work/out1/$report" "$work/zips/$report" ||
        fail "folders.zip: $report: $(diff "$work/out1/$report" "$work/zips/$report")"
done
rm -f "$work/zips"/class-*
output=$(LANG=C.UTF-8 "$selfcheck" --class "$work/zips/outside.zip" 2>&1)
status=$?
{ [ $status = 2 ] && grep -qF '班级的 zip 不能用' <<< "$output" && grep -qF 'evil.cpp' <<< "$output" &&
    [ ! -e "$work/zips/class-report.csv" ] && [ ! -e "$work/evil.cpp" ]; } ||
    fail "a zip with ../: status $status: $output"
exit $failed
