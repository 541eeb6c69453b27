#!/usr/bin/env bash
# A class folder as an unpacked zip can make it: a FIFO and links in place
# of sources (to /dev/zero, to a private file, to another student's file),
# a top-level link to /root, names with escape codes and with bytes of no
# encoding, a program that leaves a file named with escape codes, compiler
# messages that quote escape codes or run past the 1 MB cap, and a check
# that crashes. The class check must end quickly with a complete report in
# which nothing behind a link was opened, every name is told apart and no
# escape code reaches the terminal; the crash is that program's row only.
#   class_hostile.sh SELFCHECK PROJECT_DIR
set -uo pipefail
selfcheck=$1 root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
class=$work/class
here=$root/tests/classmode/students
failed=0
fail() {
    echo "$*"
    failed=1
}
esc=$(printf '\033')

mkdir -p "$class/ok" "$class/fifo" "$class/zero" "$class/secret" "$class/copier" \
    "$class/crashes" "$class/leaves" "$class/messages"
cp "$root/intro/quiet_trace.cpp" "$class/ok/quiet_trace.cpp"
cp "$root/arrays/flip_list.cpp" "$class/ok/flip_list.cpp"
mkfifo "$class/fifo/sign_check.cpp"
cp "$root/intro/quiet_trace.cpp" "$class/fifo/quiet_trace.cpp"
ln -s /dev/zero "$class/zero/quiet_trace.cpp"
# A private file, as /root's would be: its text must appear nowhere.
printf 'int main() { return 0; } // PRIVATE-TEXT\n' > "$work/private.cpp"
chmod 600 "$work/private.cpp"
ln -s "$work/private.cpp" "$class/secret/quiet_trace.cpp"
ln -s ../ok/flip_list.cpp "$class/copier/flip_list.cpp"
ln -s /root "$class/root"
cp "$root/intro/quiet_trace.cpp" "$class/crashes/quiet_trace.cpp"
cp "$here/quiet_trace_leaves_files.cpp" "$class/leaves/quiet_trace.cpp"
# A message that quotes escape codes, and one beyond the cap.
printf '#error \033]0;title\007\033[2J\n' > "$class/messages/sign_check.cpp"
for i in $(seq 1 12000); do echo "int v$i = ;"; done > "$class/messages/flip_list.cpp"
# A name that would clear the screen and set the title, and two names of
# different bytes that are neither UTF-8 nor GBK.
title_name=$(printf 'a\033]0;owned\007\033[2Jb')
mkdir "$class/$title_name" "$class/$(printf '\377')" "$class/$(printf '\376')"
for folder in "$title_name" "$(printf '\377')" "$(printf '\376')"; do
    cp "$root/intro/quiet_trace.cpp" "$class/$folder/quiet_trace.cpp"
done
mkdir "$work/out"

start=$(date +%s)
SELFCHECK_JOBS=100000 SELFCHECK_TEST_CRASH=/crashes/ timeout 300 \
    "$selfcheck" --class "$class" --out "$work/out" > "$work/terminal.txt" 2> "$work/errors.txt"
status=$?
seconds=$(($(date +%s) - start))
if [ $status != 0 ]; then
    fail "exit status $status after $seconds s"
    cat "$work/terminal.txt" "$work/errors.txt"
    exit 1
fi
# Nothing of the class blocks or fills the memory: seconds, not minutes.
[ "$seconds" -gt 60 ] && fail "the class check took $seconds s"
grep -q '已完成 11/11 名学生' "$work/terminal.txt" || fail "no progress line for the 11th student"
# 100000 jobs asked: as many as there are programs at most.
grep -q '10 个程序，10 个并行任务' "$work/terminal.txt" || fail "jobs: $(head -1 "$work/terminal.txt")"
grep -qF "$esc" "$work/terminal.txt" && fail "an escape code reached the terminal: $(cat -v "$work/terminal.txt")"
grep -qF 'a\x1B]0;owned\x07\x1B[2Jb' "$work/terminal.txt" ||
    fail "the folder's name is not shown with its codes visible: $(cat -v "$work/terminal.txt")"

# The rows: the refused entries are no submissions (the students behind
# links have every program missing); the link to /root is no student; the
# crash is one row; the two folders of invalid bytes are two students with
# names of their own.
{
    printf '\xEF\xBB\xBF'
    printf '%s\r\n' \
        'student,program,basic_passed,basic_total,robust_passed,robust_total,verdict,causes,robust_causes,score,file' \
        'a\x1B]0;owned\x07\x1B[2Jb,sign_check,0,0,0,0,missing,,,0,' \
        'a\x1B]0;owned\x07\x1B[2Jb,flip_list,0,0,0,0,missing,,,0,' \
        'a\x1B]0;owned\x07\x1B[2Jb,quiet_trace,2,2,0,0,pass,,,100,quiet_trace.cpp' \
        'copier,sign_check,0,0,0,0,missing,,,0,' \
        'copier,flip_list,0,0,0,0,missing,,,0,' \
        'copier,quiet_trace,0,0,0,0,missing,,,0,' \
        'crashes,sign_check,0,0,0,0,missing,,,0,' \
        'crashes,flip_list,0,0,0,0,missing,,,0,' \
        'crashes,quiet_trace,0,0,0,0,build-error,,,0,quiet_trace.cpp' \
        'fifo,sign_check,0,0,0,0,missing,,,0,' \
        'fifo,flip_list,0,0,0,0,missing,,,0,' \
        'fifo,quiet_trace,2,2,0,0,pass,,,100,quiet_trace.cpp' \
        'leaves,sign_check,0,0,0,0,missing,,,0,' \
        'leaves,flip_list,0,0,0,0,missing,,,0,' \
        'leaves,quiet_trace,0,2,0,0,fail,files,,0,quiet_trace.cpp' \
        'messages,sign_check,0,0,0,0,build-error,,,0,sign_check.cpp' \
        'messages,flip_list,0,0,0,0,build-error,,,0,flip_list.cpp' \
        'messages,quiet_trace,0,0,0,0,missing,,,0,' \
        'ok,sign_check,0,0,0,0,missing,,,0,' \
        'ok,flip_list,1,1,0,0,pass,,,100,flip_list.cpp' \
        'ok,quiet_trace,2,2,0,0,pass,,,100,quiet_trace.cpp' \
        'secret,sign_check,0,0,0,0,missing,,,0,' \
        'secret,flip_list,0,0,0,0,missing,,,0,' \
        'secret,quiet_trace,0,0,0,0,missing,,,0,' \
        'zero,sign_check,0,0,0,0,missing,,,0,' \
        'zero,flip_list,0,0,0,0,missing,,,0,' \
        'zero,quiet_trace,0,0,0,0,missing,,,0,' \
        '\xFE,sign_check,0,0,0,0,missing,,,0,' \
        '\xFE,flip_list,0,0,0,0,missing,,,0,' \
        '\xFE,quiet_trace,2,2,0,0,pass,,,100,quiet_trace.cpp' \
        '\xFF,sign_check,0,0,0,0,missing,,,0,' \
        '\xFF,flip_list,0,0,0,0,missing,,,0,' \
        '\xFF,quiet_trace,2,2,0,0,pass,,,100,quiet_trace.cpp'
} > "$work/expected.csv"
if ! cmp -s "$work/expected.csv" "$work/out/class-report.csv"; then
    fail "class-report.csv differs from the expected:"
    diff "$work/expected.csv" "$work/out/class-report.csv"
fi

page=$work/out/class-report.html
grep -qF "$esc" "$page" && fail "an escape code is in the page"
grep -q 'PRIVATE-TEXT' "$page" "$work/out/class-report.csv" "$work/terminal.txt" &&
    fail "the private file behind a link was read"
for listed in 'root（链接，没有打开）' 'fifo：sign_check.cpp（不是普通文件，没有打开）' \
    'zero：quiet_trace.cpp（链接，没有打开）' 'secret：quiet_trace.cpp（链接，没有打开）' \
    'copier：flip_list.cpp（链接，没有打开）'; do
    grep -qF "$listed" "$page" || fail "the page does not list: $listed"
done
# What the crashed check's row says, and what the other rows say.
grep -qF '自测本身出错' "$page" || fail "the crashed check's row does not say what happened"
[ "$(grep -c '自测本身出错' "$page")" = 1 ] || fail "more than the crashed check failed itself"
# The files the program left: the name with its codes visible, the sparse
# file's whole size although only its start was read.
grep -qF '文件 \x1B]0;title\x07\x1B[2J.txt：不该有（0 字节）' "$page" ||
    fail "the left file's name is not shown visibly"
grep -qF '文件 big.bin：不该有（8388608 字节）' "$page" || fail "the sparse file's size is not shown"
# The compiler's messages: escape codes visible, the cut one says so.
grep -qF '#error \x1B]0;title\x07\x1B[2J' "$page" || fail "the quoted escape codes are not visible"
grep -qF '编译器的信息超过 1 MB，后面的部分没有保留' "$page" || fail "the cut message does not say so"
if [ "$(stat -c %s "$page")" -gt $((4 << 20)) ]; then
    fail "the page has $(stat -c %s "$page") bytes"
fi

# The single check: a file whose name starts with "-" is no compiler
# option, and a left file's name and a compiler message reach the
# terminal with their codes visible.
mkdir "$work/single"
cp "$root/intro/quiet_trace.cpp" "$work/single/-Dx.cpp"
"$selfcheck" quiet_trace "$work/single/-Dx.cpp" > "$work/single.txt" 2>&1 ||
    fail "a source named -Dx.cpp: $(cat "$work/single.txt")"
"$selfcheck" quiet_trace "$class/leaves/quiet_trace.cpp" > "$work/single.txt" 2>&1
"$selfcheck" sign_check "$class/messages/sign_check.cpp" >> "$work/single.txt" 2>&1
grep -qF "$esc" "$work/single.txt" && fail "an escape code reached the terminal: $(cat -v "$work/single.txt")"
grep -qF '\x1B]0;title\x07\x1B[2J.txt' "$work/single.txt" || fail "the left file is not named"
grep -qF '#error \x1B]0;title' "$work/single.txt" || fail "the compiler's message is not shown"
exit $failed
