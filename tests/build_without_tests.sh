#!/usr/bin/env bash
# The self-check builds from a copy of the project without tests/: the
# top CMakeLists.txt leaves the suite out, nothing else needs it, and the
# build needs no test framework. Configured as a plain build would be
# (BUILD_TESTING on), then ./selfcheck builds its one target with all the
# machine's cores.
# Argument: the project folder.
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/project
mkdir "$copy" || exit 1
tar -C "$source" --exclude=./build --exclude=./.git --exclude=./tests --exclude=./web/node_modules \
    -cf - . | tar -C "$copy" -xf - || exit 1

if ! cmake -S "$copy" -B "$copy/build/selfcheck" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER=g++ > "$work/configure.log" 2>&1; then
    echo "FAIL: the copy without tests/ does not configure:"
    cat "$work/configure.log"
    exit 1
fi
# Building it, then checking the course's own quiet_trace, which passes.
if ! verdict=$("$copy/selfcheck" quiet_trace "$copy/intro/quiet_trace.cpp" 2>&1); then
    echo "FAIL: ./selfcheck does not build, or does not pass quiet_trace, without tests/:"
    echo "$verdict"
    exit 1
fi
# Without arguments it lists the examples (and exits 2: nothing checked).
listing=$("$copy/selfcheck" 2>&1)
status=0
for name in roster_store month_grid quiet_trace; do
    if [[ $listing != *"$name"* ]]; then
        echo "FAIL: ./selfcheck does not list $name:"
        echo "$listing"
        status=1
    fi
done
[ $status -eq 0 ] && echo "ok: ./selfcheck built without tests/, lists the examples and passes quiet_trace"
exit $status
