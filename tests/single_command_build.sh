#!/usr/bin/env bash
# Every program builds with one compiler command from its own source and the
# headers it includes, as the README tells students.
#   single_command_build.sh SOURCE_DIR topic/name...
set -uo pipefail
source_dir=$1
shift
if [ $# -eq 0 ]; then
    echo "no programs given" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source_dir" || exit 1
for program in "$@"; do
    mkdir -p "$work/${program%/*}"
done
# Eight compilers at a time; a program that does not build shows the
# compiler's messages and has no executable afterwards.
printf '%s\n' "$@" | xargs -P 8 -I{} \
    g++ -std=c++20 -I. -finput-charset=UTF-8 -fexec-charset=GB18030 {}.cpp -o "$work/{}"
failed=0
for program in "$@"; do
    if [ ! -x "$work/$program" ]; then
        echo "$program does not build with one compiler command" >&2
        failed=1
    fi
done
[ $failed -eq 0 ] || exit 1
cd "$work" || exit 1
datafiles/roster_store > roster_store.out
expected=$(printf '学生信息（二进制读取）：' | iconv -f UTF-8 -t GBK)
if [ "$(head -n 1 roster_store.out)" != "$expected" ]; then
    echo "roster_store built by hand printed an unexpected first line" >&2
    exit 1
fi
if [ "$(stat -c %s students.dat)" != 84 ]; then
    echo "roster_store built by hand did not write 84 bytes" >&2
    exit 1
fi
echo "built all $# programs with one compiler command each"
