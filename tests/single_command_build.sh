#!/usr/bin/env bash
# Every program builds with one compiler command from its own source and the
# headers it includes, as the README tells students.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source_dir"
for program in datafiles/roster_store datafiles/content_echo datafiles/line_store; do
    g++ -std=c++20 -I. -finput-charset=UTF-8 -fexec-charset=GBK \
        "$program.cpp" -o "$work/$(basename "$program")"
done
cd "$work"
./roster_store > roster_store.out
expected=$(printf '学生信息（二进制读取）：' | iconv -f UTF-8 -t GBK)
if [ "$(head -n 1 roster_store.out)" != "$expected" ]; then
    echo "roster_store built by hand printed an unexpected first line" >&2
    exit 1
fi
if [ "$(stat -c %s students.dat)" != 84 ]; then
    echo "roster_store built by hand did not write 84 bytes" >&2
    exit 1
fi
echo "built and ran programs with one compiler command each"
