#!/usr/bin/env bash
# ./run without a terminal: the names it accepts, its messages and listing,
# the exit status passed on, the raw GBK output, and a build folder that
# recovers from a failed configure and from being copied with the project.
# Works on copies of the project, so the worktree's build folders stay as
# they are.
#
# run_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy_project() { # folder
    mkdir -p "$1"
    tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$1" -xf -
}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

gbk() {
    printf '%s' "$1" | iconv -f UTF-8 -t GBK
}

# Runs ./run of a project in a fresh empty folder (or the given one), with
# the input given; leaves out, err and status.
run_in() { # project input args...
    local project=$1 input=$2
    shift 2
    rm -rf "$work/play"
    mkdir "$work/play"
    (cd "$work/play" && printf '%s' "$input" | "$project/run" "$@" > "$work/out" 2> "$work/err")
    status=$?
}

expect_run() { # what status stdout-utf8
    local what=$1
    if [ "$status" != "$2" ]; then
        fail "$what: status $status, not $2; stderr:"
        cat "$work/err" >&2
    fi
    gbk "$3" > "$work/expected"
    if ! cmp -s "$work/out" "$work/expected"; then
        fail "$what: standard output is not the program's own GBK bytes"
        echo "expected:" >&2
        xxd "$work/expected" >&2
        echo "actual:" >&2
        xxd "$work/out" >&2
    fi
}

february='请输入年份和月份（用空格分隔）：  日  一  二  三  四  五  六
                   1   2   3
   4   5   6   7   8   9  10
  11  12  13  14  15  16  17
  18  19  20  21  22  23  24
  25  26  27  28  29
'
project=$work/project
copy_project "$project"

# A first configure that fails (here: a compiler that cannot compile) leaves
# a CMakeCache.txt behind; the next ./run must start that configure again.
mkdir "$work/broken"
printf '#!/bin/sh\nexit 1\n' > "$work/broken/g++"
chmod +x "$work/broken/g++"
rm -rf "$work/play" && mkdir "$work/play"
(cd "$work/play" && PATH="$work/broken:$PATH" "$project/run" month_grid < /dev/null > "$work/out" 2> "$work/err")
status=$?
[ "$status" = 4 ] || fail "a failed configure: status $status, not 4"
[ -s "$work/out" ] && fail "a failed configure wrote to standard output"
grep -q '配置失败' "$work/err" || fail "a failed configure is not reported in Chinese"
[ -f "$project/build/run/CMakeCache.txt" ] ||
    fail "the failed configure left no CMakeCache.txt, so the recovery is not tested"
run_in "$project" '2024 2
' month_grid
expect_run "month_grid after a failed configure" 0 "$february"

# The forms a student types or tab completion gives.
for name in month_grid loops/month_grid loops/month_grid.cpp ./loops/month_grid.cpp; do
    run_in "$project" '2024 2
' "$name"
    expect_run "./run $name" 0 "$february"
done

# Names that are no example: a Chinese message and the list, status 2.
for name in month_gird loops/mirror_word loops/ loops/month_grid.c ../month_grid Month_Grid; do
    run_in "$project" '' "$name"
    [ "$status" = 2 ] || fail "./run $name: status $status, not 2"
    [ -s "$work/out" ] && fail "./run $name wrote to standard output"
    grep -q "没有叫 $name 的例子" "$work/err" || fail "./run $name: no Chinese message"
    grep -q '^  month_grid ' "$work/err" || fail "./run $name: no list of the examples"
done

# The program's status comes back, and its output is its GBK bytes.
run_in "$project" '' content_echo
expect_run "content_echo without test1.txt" 1 '无法打开文件！
'
rm -rf "$work/play" && mkdir "$work/play"
(cd "$work/play" && "$project/run" alphabet_fill > /dev/null 2>&1 < /dev/null &&
    "$project/run" content_echo < /dev/null > "$work/out" 2> "$work/err")
status=$?
expect_run "content_echo after alphabet_fill, in the same folder" 0 '文件内容：ABCDEFGHIJKLMNOPQRSTUVWXYZ
字符总数：26
'

# Data files are made in the current folder, not in the project's.
run_in "$project" '' roster_store
[ "$(stat -c %s "$work/play/students.dat" 2> /dev/null)" = 84 ] ||
    fail "roster_store did not write its 84-byte students.dat in the current folder"
[ -e "$project/students.dat" ] && fail "roster_store wrote into the project folder"

# The listing: every program once, each with a sentence from its guide.
(cd "$work" && "$project/run" > "$work/out" 2> "$work/err")
status=$?
[ "$status" = 0 ] || fail "./run alone: status $status"
listed=$(grep -c '^  [a-z_]\+ \+[^ ]' "$work/out")
built=$(cat "$project"/*/CMakeLists.txt | grep -c '^add_program(')
[ "$listed" = "$built" ] || fail "./run alone lists $listed programs with a description, not $built"
for name in $(sed -n 's/^add_program(\(.*\))$/\1/p' "$project"/*/CMakeLists.txt); do
    grep -q "^  $name  *[^ ]" "$work/out" || fail "./run alone: no description of $name"
done
grep -q '\*\*\|`' "$work/out" && fail "./run alone shows Markdown marks"
(cd "$work" && "$project/run" --help > "$work/out" 2> "$work/err")
status=$?
[ "$status" = 0 ] && grep -q '用法' "$work/out" && grep -q 'Usage' "$work/out" ||
    fail "./run --help does not explain itself in Chinese and English"

# A compile error in a student's edit: the compiler's message, status 4.
cp "$project/loops/digit_cubes.cpp" "$work/digit_cubes.cpp"
sed -i 's/num++) {/num++) {{/' "$project/loops/digit_cubes.cpp"
run_in "$project" '' digit_cubes
[ "$status" = 4 ] || fail "a compile error: status $status, not 4"
grep -q 'error' "$work/err" && grep -q '编译失败' "$work/err" ||
    fail "a compile error: the compiler's message or the Chinese line is missing"
[ -s "$work/out" ] && fail "a compile error wrote to standard output"
cp "$work/digit_cubes.cpp" "$project/loops/digit_cubes.cpp"
run_in "$project" '' digit_cubes
expect_run "digit_cubes" 0 '100~999之间的水仙花数有：153 370 371 407 
'

# A built project copied elsewhere (times kept) and edited there: the copy
# must build its own edited source, not run the original's program. Two
# ./run at once share the rebuild.
cp -a "$project" "$work/copy"
sed -i 's/num <= 999/num <= 370/' "$work/copy/loops/digit_cubes.cpp"
(cd "$work" && "$work/copy/run" digit_cubes < /dev/null > "$work/out1" 2> /dev/null) &
(cd "$work" && "$work/copy/run" digit_cubes < /dev/null > "$work/out2" 2> /dev/null) &
wait
for out in "$work/out1" "$work/out2"; do
    gbk '100~999之间的水仙花数有：153 370 
' | cmp -s - "$out" || fail "the copied project ran a program that is not its own edited one"
done
run_in "$project" '' digit_cubes
expect_run "the original project after the copy" 0 '100~999之间的水仙花数有：153 370 371 407 
'

# A missing tool is named with its Debian package, in Chinese and English.
for entry in cmake:cmake g++:g++ make:make; do
    tool=${entry%%:*}
    shim=$work/path-without-$tool
    mkdir "$shim"
    ln -sf /usr/bin/* "$shim/"
    [ -n "$(ls /usr/local/bin)" ] && ln -sf /usr/local/bin/* "$shim/"
    rm "$shim/$tool"
    rm -rf "$work/play" && mkdir "$work/play"
    (cd "$work/play" && PATH=$shim "$project/run" month_grid < /dev/null > "$work/out" 2> "$work/err")
    status=$?
    [ "$status" = 3 ] || fail "without $tool: status $status, not 3"
    grep -q "缺少" "$work/err" && grep -q "Missing" "$work/err" &&
        grep -q "apt-get install ${entry#*:}\$" "$work/err" ||
        fail "without $tool: the message does not name it and its package"
done

[ $failures -eq 0 ] || exit 1
echo "./run: names, messages, status, output and build folder recovery checked"
