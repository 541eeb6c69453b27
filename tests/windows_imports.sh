#!/usr/bin/env bash
# Each Windows program may import from msvcrt.dll and kernel32.dll only, and
# its formatted console and file I/O must be msvcrt's own: every one of
# printf, scanf, fprintf and fscanf that its source calls is imported from
# msvcrt.dll (MinGW's replacements would be linked in and imported from
# nowhere).
# Arguments: the source folder, the folder of the .exe files, then
# topic/name of every program.
set -euo pipefail
source_dir=$1
dir=$2
shift 2
failed=0
for program in "$@"; do
    exe="$dir/$(basename "$program").exe"
    if [ ! -f "$exe" ]; then
        echo "missing: $exe"
        failed=1
        continue
    fi
    table=$(i686-w64-mingw32-objdump -p "$exe")
    imports=$(sed -n 's/^\s*DLL Name: //p' <<< "$table" | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
    if [ "$imports" != "kernel32.dll msvcrt.dll " ]; then
        echo "$exe imports: $imports"
        failed=1
    fi
    # The import table lists each DLL's name, then one line per function:
    # a tab, the hint-name address, a tab, the hint and the name.
    from_msvcrt=$(awk '/DLL Name:/ { dll = tolower($3) }
        /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { if (dll == "msvcrt.dll") print $3 }' <<< "$table")
    for function in printf scanf fprintf fscanf; do
        if grep -qw "$function" "$source_dir/$program.cpp" &&
            ! grep -qx "$function" <<< "$from_msvcrt"; then
            echo "$exe calls $function but does not import it from msvcrt.dll"
            failed=1
        fi
    done
done
if [ "$failed" = 0 ]; then
    echo "$# programs import only kernel32.dll and msvcrt.dll, with msvcrt's own printf family"
fi
exit "$failed"
