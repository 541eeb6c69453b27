#!/usr/bin/env bash
# The terminal report of a wrong version fits a screen's scrolling: at most
# a few hundred lines and some tens of kilobytes, whatever the program
# printed; a line per case; each cause's heading once; and a closing line
# that lists the causes.
#   report_length.sh SELFCHECK SOURCE PROGRAM CAUSE...
set -uo pipefail
selfcheck=$(realpath "$1") source=$(realpath "$2") program=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && LANG=C.UTF-8 "$selfcheck" "$program" "$source") > "$work/report.txt"
status=$?
failed=0
lines=$(wc -l < "$work/report.txt")
bytes=$(wc -c < "$work/report.txt")
if [ "$status" != 1 ] || [ "$lines" -gt 300 ] || [ "$bytes" -gt 65536 ]; then
    echo "exit status $status, $lines lines, $bytes bytes: expected 1, at most 300 lines and 64 KB"
    failed=1
fi
json_cases=$(cd "$work" && "$selfcheck" "$program" "$source" --json | grep -o '"passed":' | wc -l)
case_lines=$(grep -cE '^  (✓|✗) ' "$work/report.txt")
if [ "$case_lines" != "$json_cases" ]; then
    echo "$case_lines case lines for $json_cases cases"
    failed=1
fi
closing=$(tail -1 "$work/report.txt")
for cause in "$@"; do
    headings=$(grep -c "^【.*（$cause）】" "$work/report.txt")
    if [ "$headings" != 1 ]; then
        echo "cause $cause has $headings headings, expected 1"
        failed=1
    fi
    if [[ $closing != 原因：* || $closing != *"（$cause）"* ]]; then
        echo "the closing line does not list $cause: $closing"
        failed=1
    fi
done
if [ $failed = 1 ]; then
    head -c 20000 "$work/report.txt"
    exit 1
fi
echo "$program from $source: $lines lines, $bytes bytes"
