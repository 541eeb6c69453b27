#!/usr/bin/env bash
# Each Windows program may import from msvcrt.dll and kernel32.dll only.
# Arguments: the folder of the .exe files, then topic/name of every program.
set -euo pipefail
dir=$1
shift
failed=0
for program in "$@"; do
    exe="$dir/$(basename "$program").exe"
    if [ ! -f "$exe" ]; then
        echo "missing: $exe"
        failed=1
        continue
    fi
    imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
    if [ "$imports" != "kernel32.dll msvcrt.dll " ]; then
        echo "$exe imports: $imports"
        failed=1
    fi
done
if [ "$failed" = 0 ]; then
    echo "$# programs import only kernel32.dll and msvcrt.dll"
fi
exit "$failed"
