#!/usr/bin/env bash
# One of the course's own programs passes every case, basic and robust,
# through the self-check: natively, or as .exe under Wine.
#   own_program.sh native SELFCHECK PROGRAM_DIR NAME
#   own_program.sh wine SELFCHECK.EXE PROGRAM_DIR NAME
set -uo pipefail
mode=$1 selfcheck=$2 dir=$3 name=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
if [ "$mode" = wine ]; then
    json=$(wine "$selfcheck" "$name" "$dir/$name.exe" --json 2> /dev/null)
else
    json=$("$selfcheck" "$name" "$dir/$name" --json)
fi
status=$?
cases=$(grep -o '"passed":true' <<< "$json" | wc -l)
if [ "$status" != 0 ] || grep -q '"passed":false' <<< "$json" || [ "$cases" = 0 ]; then
    echo "self-check of $name: exit status $status"
    echo "$json"
    exit 1
fi
if [ -n "$(ls -A "$work")" ]; then
    echo "left behind: $(ls -A "$work")"
    exit 1
fi
echo "$name: all $cases cases pass"
