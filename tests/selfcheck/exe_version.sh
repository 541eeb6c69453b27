#!/usr/bin/env bash
# A wrong student version built as a Windows program and checked by
# selfcheck.exe under Wine, for the causes only an .exe shows: the exit
# status, the causes of the failed basic cases, a text the report must
# hold (the crash's name, say) and the seconds the whole check may take.
#   exe_version.sh SELFCHECK.EXE SOURCE PROGRAM STATUS CAUSE TEXT SECONDS
# A SOURCE ending in .txt is no program: it is given as the .exe itself.
set -uo pipefail
selfcheck=$1 source=$2 program=$3 status=$4 cause=$5 text=$6 seconds=$7

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ $source == *.txt ]]; then
    cp "$source" "$work/$program.exe"
else
    i686-w64-mingw32-g++ -std=c++20 -finput-charset=UTF-8 -fexec-charset=GBK -static \
        "$source" -o "$work/$program.exe" || exit 1
fi
start=$(date +%s%N)
json=$(cd "$work" && wine "$selfcheck" "$program" "$program.exe" --json 2> /dev/null)
got=$?
elapsed=$((($(date +%s%N) - start) / 1000000))

causes=$(grep -oE '"tier":"basic","description":"([^"\\]|\\.)*","passed":false,"cause":"[a-z0-9-]+"' <<< "$json" |
    sed -E 's/.*"cause":"([a-z0-9-]+)"$/\1/' | sort -u | tr '\n' ' ')
failed=0
if [ "$got" != "$status" ]; then
    echo "exit status $got, expected $status"
    failed=1
fi
if [ "$causes" != "$cause " ]; then
    echo "causes of the failed basic cases: '${causes}', expected '$cause '"
    failed=1
fi
if ! grep -qF -- "$text" <<< "$json"; then
    echo "the report does not say: $text"
    failed=1
fi
if [ "$elapsed" -gt $((seconds * 1000)) ]; then
    echo "the check took $elapsed ms, more than $seconds s"
    failed=1
fi
if [ $failed = 1 ]; then
    echo "$json"
    exit 1
fi
echo "$program from $source: status $got, cause $cause, $elapsed ms"
