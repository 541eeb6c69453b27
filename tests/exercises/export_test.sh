#!/usr/bin/env bash
# Every built-in example exported as an exercise folder gives the same
# verdict on every case as the built-in tables: the course's own programs
# (every case passes) and the typical wrong versions (their causes), tiers
# and shape checks included.
#   export_test.sh native SELFCHECK PROGRAM_DIR PROJECT_DIR
#   export_test.sh wine SELFCHECK.EXE PROGRAM_DIR PROJECT_DIR
set -uo pipefail
mode=$1 selfcheck=$2 programs=$3 root=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work" || exit 1
failed=0
run() {
    if [ "$mode" = wine ]; then
        wine "$selfcheck" "$@" 2> /dev/null | tr -d '\r'
    else
        "$selfcheck" "$@"
    fi
}
# The verdict, then each case's name, tier, description, verdict and
# cause, one a line.
verdicts() {
    grep -oE '"verdict":"[a-z-]+"|"name":"[^"]*","tier":"[a-z]*","description":"([^"\\]|\\.)*","passed":(true|false)(,"cause":"[a-z0-9-]+")?'
}
exe=
[ "$mode" = wine ] && exe=.exe
# The help lists the examples (GBK from selfcheck.exe).
help=$(run --help)
[ "$mode" = wine ] && help=$(iconv -f GBK -t UTF-8 <<< "$help")
names=$(echo "$help" | sed -n '/^可以自测的例子/,/^教师的练习/p' | grep '^  ' | tr -s ' ' '\n')
[ "$(wc -w <<< "$names")" = 34 ] || { echo "the help lists $(wc -w <<< "$names") examples"; exit 1; }
for name in $names; do
    run --export "$name" exported > /dev/null || { echo "export of $name failed"; failed=1; }
done
compare() { # NAME FILE
    local builtin exported
    builtin=$(run "$1" "$2" --json | verdicts)
    exported=$(run --exercises exported "$1" "$2" --json | verdicts)
    if [ -z "$builtin" ] || [ "$builtin" != "$exported" ]; then
        echo "$1 ($2): the exported exercise judges otherwise"
        diff <(echo "$builtin") <(echo "$exported") | head -20
        failed=1
    fi
}
for name in $names; do
    compare "$name" "$programs/$name$exe"
done
# The wrong versions (all but those that run into the time limit),
# built by the self-check natively.
if [ "$mode" = native ]; then
    for source in "$root"/tests/selfcheck/wrong/*/*.cpp; do
        case $source in */timeout-*) continue ;; esac
        name=$(basename "$source" .cpp)
        cp "$source" "$name.cpp"
        compare "$name" "$name.cpp"
        rm -f "$name.cpp"
    done
fi
# The exported files are the format a teacher edits: an exported example
# says where it comes from and that it takes the built-in one's place.
json=$(run --exercises exported route_demo "$programs/route_demo$exe" --json)
grep -qF '"exercise":{"name":"route_demo","origin":"teacher-replacing-built-in"' <<< "$json" ||
    { echo "the exported route_demo is not marked as replacing the built-in one"; failed=1; }
exit $failed
