#!/usr/bin/env bash
# The class check of selfcheck.exe under Wine, on a made-up class of .exe
# files whose results are known: the course's own programs, a typical wrong
# version built with MinGW, an endless allocation (its job's memory limit, or
# a 32-bit program's own address space, stops it), a program whose check
# crashes (made to, as a fault of the checker would: it is that program's
# row, and the class check goes on), and a source, which
# selfcheck.exe builds only where a MinGW g++ is on the Windows PATH. The
# CSV must be exactly the expected one, and the page must say that a Job
# Object confines resources only. Wine runs in a Chinese locale (made here
# from the system's locale sources), so that its code page is the students'
# 936 and the Chinese folder names reach selfcheck.exe as they would on
# their Windows; a folder name in GBK bytes is a Linux case only.
#   class_wine.sh SELFCHECK.EXE WINDOWS_PROGRAMS_DIR HOSTILE_EXE_DIR PROJECT_DIR
set -uo pipefail
selfcheck=$1 programs=$2 hostile=$3 root=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
class=$work/class
export LOCPATH=$work/locale LC_ALL=zh_CN.UTF-8
mkdir "$LOCPATH"
localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8" || exit 1

add() { # student file-in-class source
    mkdir -p "$class/$1"
    cp "$3" "$class/$1/$2"
}
add '陈一' quiet_trace.exe "$programs/quiet_trace.exe"
add '陈一' flip_list.exe "$programs/flip_list.exe"
add '陈一' sign_check.cpp "$root/branching/sign_check.cpp"
add '陈一' notes.txt "$root/branching/sign_check.cpp"
add '=SUM(A1)' hello_heap.exe "$hostile/endless_allocation.exe"
add 'crashes' quiet_trace.exe "$programs/quiet_trace.exe"
mkdir -p "$class/王二"
i686-w64-mingw32-g++ -std=c++20 -finput-charset=UTF-8 -fexec-charset=GBK -static \
    "$root/tests/selfcheck/wrong/trailing-space/flip_list.cpp" -o "$class/王二/flip_list.exe" ||
    exit 1
mkdir "$work/out"

SELFCHECK_TEST_CRASH=crashes wine "$selfcheck" --class "Z:$class" --out "Z:$work/out" \
    > "$work/terminal.txt" 2> /dev/null
status=$?
terminal=$(iconv -f GBK -t UTF-8 < "$work/terminal.txt")
if [ $status != 0 ]; then
    echo "exit status $status"
    echo "$terminal"
    exit 1
fi
failed=0
for said in '已完成 4/4 名学生' 'Windows 上的作业对象只限制内存、进程数和时间，不隔离文件和网络'; do
    if ! grep -qF "$said" <<< "$terminal"; then
        echo "the terminal does not say: $said"
        echo "$terminal"
        failed=1
    fi
done

# Folder names sort by their GBK bytes: '=' and c before 陈 (B3C2) before 王
# (CDF5). Every program someone handed in is in the assignment: a row for
# each, missing where not handed in.
{
    printf '\xEF\xBB\xBF'
    printf '%s\r\n' \
        'student,program,basic_passed,basic_total,robust_passed,robust_total,verdict,causes,robust_causes,score,file' \
        "'=SUM(A1),sign_check,0,0,0,0,missing,,,0," \
        "'=SUM(A1),flip_list,0,0,0,0,missing,,,0," \
        "'=SUM(A1),hello_heap,0,2,0,0,fail,memory-limit,,0,hello_heap.exe" \
        "'=SUM(A1),quiet_trace,0,0,0,0,missing,,,0," \
        'crashes,sign_check,0,0,0,0,missing,,,0,' \
        'crashes,flip_list,0,0,0,0,missing,,,0,' \
        'crashes,hello_heap,0,0,0,0,missing,,,0,' \
        'crashes,quiet_trace,0,0,0,0,build-error,,,0,quiet_trace.exe' \
        '陈一,flip_list,1,1,0,0,pass,,,100,flip_list.exe' \
        '陈一,hello_heap,0,0,0,0,missing,,,0,' \
        '陈一,quiet_trace,2,2,0,0,pass,,,100,quiet_trace.exe' \
        '王二,sign_check,0,0,0,0,missing,,,0,' \
        '王二,flip_list,0,1,0,0,fail,trailing-space,,0,flip_list.exe' \
        '王二,hello_heap,0,0,0,0,missing,,,0,' \
        '王二,quiet_trace,0,0,0,0,missing,,,0,'
} > "$work/expected.csv"
# The source: built when a compiler is on the Windows PATH, a build error
# with the compiler's absence named otherwise.
csv=$work/out/class-report.csv
source_row=$(grep '^陈一,sign_check,' "$csv" | tr -d '\r')
grep -v '^陈一,sign_check,' "$csv" > "$work/got.csv"
if ! cmp -s "$work/expected.csv" "$work/got.csv"; then
    echo "class-report.csv differs from the expected:"
    diff "$work/expected.csv" "$work/got.csv"
    failed=1
fi
case $source_row in
'陈一,sign_check,0,0,0,0,build-error,,,0,sign_check.cpp' | 陈一,sign_check,*,*,*,*,pass,*) ;;
*)
    echo "the source's row: '$source_row'"
    failed=1
    ;;
esac
page=$work/out/class-report.html
# selfcheck.exe compares no sources, and says so.
for shown in 'Windows 上的作业对象只限制内存、进程数和时间，不隔离文件和网络' '陈一：notes.txt（不是本课程的例子）' \
    '没有比较相似度：selfcheck.exe 不带比较工具（sim_c 只在 Linux 上有）' \
    '自测本身出错（self-check error），这个程序没有检查完：检查它的进程因异常 0xC0000005 结束了'; do
    if ! grep -qF "$shown" "$page"; then
        echo "the page does not show: $shown"
        failed=1
    fi
done
exit $failed
