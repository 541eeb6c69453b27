#!/usr/bin/env bash
# A typical wrong student version, checked end to end by the self-check:
# its exit status and the causes of its failed basic cases must be exactly
# the expected ones.
#   wrong_version.sh native SELFCHECK SOURCE PROGRAM STATUS CAUSE [NOTE]
#   wrong_version.sh wine SELFCHECK.EXE SOURCE PROGRAM STATUS CAUSE [NOTE]
# CAUSE is "-" for a version whose basic cases all pass; NOTE a code that a
# passing case must carry among its notes. Natively the source is given to
# the self-check (which builds it); under Wine it is built with MinGW and
# the .exe is checked. The version in encoding-utf8/ is built without the
# GBK execution charset, natively too. A source given to the self-check
# gets exactly the warnings its line "// Warned of: CODE..." names (none
# without such a line).
set -uo pipefail
mode=$1 selfcheck=$2 source=$3 program=$4 status=$5 cause=$6 note=${7:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
charset=-fexec-charset=GB18030
case $source in */encoding-utf8/*) charset= ;; esac

started=$(date +%s)
if [ "$mode" = wine ]; then
    i686-w64-mingw32-g++ -std=c++20 -finput-charset=UTF-8 $charset -static \
        "$source" -o "$work/$program.exe" || exit 1
    json=$(cd "$work" && wine "$selfcheck" "$program" "$program.exe" --json 2> /dev/null)
    got=$?
elif [ -z "$charset" ]; then
    g++ -std=c++20 -finput-charset=UTF-8 "$source" -o "$work/$program" || exit 1
    json=$(cd "$work" && "$selfcheck" "$program" "./$program" --json)
    got=$?
else
    json=$(cd "$work" && "$selfcheck" "$program" "$source" --json)
    got=$?
fi

causes=$(grep -oE '"tier":"basic","description":"([^"\\]|\\.)*","passed":false,"cause":"[a-z0-9-]+"' <<< "$json" |
    sed -E 's/.*"cause":"([a-z0-9-]+)"$/\1/' | sort -u | tr '\n' ' ')
expected_causes=""
[ "$cause" != - ] && expected_causes="$cause "

elapsed=$(($(date +%s) - started))

failed=0
if [ "$mode" = native ] && [ -n "$charset" ]; then
    warned=$(grep -oE '"warnings":\[[^]]*\]' <<< "$json" | grep -oE '"code":"[a-z0-9-]+"' |
        sed -E 's/"code":"(.*)"/\1/' | tr '\n' ' ')
    expected_warnings=$(sed -nE 's|^// Warned of: (.*)$|\1 |p' "$source")
    if [ "$warned" != "$expected_warnings" ]; then
        echo "warnings: '${warned}', expected '${expected_warnings}'"
        failed=1
    fi
fi
# Natively a check of any version, a looping one too, ends within 20 s.
if [ "$mode" = native ] && [ "$elapsed" -gt 20 ]; then
    echo "the check took $elapsed s, more than 20 s"
    failed=1
fi
if [ "$got" != "$status" ]; then
    echo "exit status $got, expected $status"
    failed=1
fi
if [ "$causes" != "$expected_causes" ]; then
    echo "causes of the failed basic cases: '${causes}', expected '${expected_causes}'"
    failed=1
fi
if [ -n "$note" ] && ! grep -q "\"notes\":\[\"$note\"\]" <<< "$json"; then
    echo "no case carries the note $note"
    failed=1
fi
if [ $failed = 1 ]; then
    echo "$json"
    exit 1
fi
# Nothing of the runs is left in the folder the check was started from.
leftover=$(ls -A "$work" | grep -vx "$program\(.exe\)\?")
if [ -n "$leftover" ]; then
    echo "left behind: $leftover"
    exit 1
fi
echo "$program from $source: status $got, cause ${cause}"
