#!/usr/bin/env bash
# selfcheck.exe is one self-contained file: statically linked, importing
# from the system DLLs kernel32.dll and msvcrt.dll only.
#   exe_imports.sh SELFCHECK.EXE
set -uo pipefail
imports=$(i686-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' |
    sort -u | tr '\n' ' ')
if [ "$imports" != "kernel32.dll msvcrt.dll " ]; then
    echo "$1 imports: $imports"
    exit 1
fi
echo "$1 imports only kernel32.dll and msvcrt.dll"
