#!/usr/bin/env bash
# What the self-check leaves and what its runs' memory and disk come to,
# end to end, with a TMPDIR of the test's own:
# - nothing is left after a check, whatever the program made (a chain of
#   folders deeper than PATH_MAX), in the sandbox and with the limits alone,
#   nor after a Ctrl+C or a kill in the middle of a check;
# - folders that an earlier checker left are removed at the next start when
#   their lock is free, and only then, and only the same user's;
# - a program filling /tmp, and a build that needs gigabytes (a preprocessor
#   bomb), end at the memory limit where a cgroup counts the memory, and
#   the report says whether one did (memory_counted).
# Runs inside memory_guard.sh.
#   work_folders.sh SELFCHECK HOSTILE_DIR
set -uo pipefail
selfcheck=$1 hostile=$2
work=$(mktemp -d)
tmp=$work/tmp
mkdir "$tmp"
chmod 755 "$work" "$tmp"
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
    echo "$*"
    failed=1
}

# Waits up to 5 s for TMPDIR to hold nothing but what $1 names (a pattern).
expect_tmp_only() {
    local keep=$1 what=$2 left
    for _ in $(seq 50); do
        left=$(ls -A "$tmp" | grep -vxE "$keep")
        [ -z "$left" ] && return
        sleep 0.1
    done
    fail "$what: left in TMPDIR: $left"
}

check() {
    (cd "$work" && TMPDIR=$tmp "$selfcheck" "$@")
}

for off in 0 1; do
    json=$(SELFCHECK_NO_SANDBOX=$off check quiet_trace "$hostile/deep_folders.cpp" --json)
    grep -q '"verdict"' <<< "$json" || fail "deep_folders (no sandbox: $off): no report: $json"
    expect_tmp_only '' "deep_folders (no sandbox: $off)"
done

for sig in INT KILL; do
    (cd "$work" && TMPDIR=$tmp exec "$selfcheck" quiet_trace "$hostile/endless_loop.cpp" >/dev/null) &
    pid=$!
    for _ in $(seq 100); do
        [ -n "$(ls "$tmp")" ] && break
        sleep 0.05
    done
    sleep 1
    [ -n "$(ls "$tmp")" ] || fail "SIG$sig: the check made no folder"
    kill -s $sig $pid
    wait $pid 2>/dev/null
    expect_tmp_only '' "after SIG$sig"
done

# Left by checkers that are gone: one with its lock free, one whose lock is
# still held (a checker at work), one of another user's.
mkdir -p "$tmp/selfcheck-gone/check-1/d/d/d" "$tmp/selfcheck-busy" "$tmp/selfcheck-other"
touch "$tmp/selfcheck-gone/.lock" "$tmp/selfcheck-busy/.lock" "$tmp/selfcheck-other/.lock"
exec 9<"$tmp/selfcheck-busy/.lock"
flock -x 9
other=
if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$tmp/selfcheck-other"
    other='selfcheck-other'
else
    rm -r "$tmp/selfcheck-other"
fi
check quiet_trace "$hostile/endless_output.cpp" --json >/dev/null
expect_tmp_only "selfcheck-busy|$other" "stale folders"
[ -d "$tmp/selfcheck-busy" ] || fail "a folder whose lock is held was removed"
[ -z "$other" ] || [ -d "$tmp/$other" ] || fail "another user's folder was removed"
flock -u 9
exec 9<&-

# Memory: counted where this user may make cgroups (root here).
json=$(check quiet_trace "$hostile/tmp_hog.cpp" --json)
if grep -q '"memory_counted":true' <<< "$json"; then
    grep -q '"cause":"memory-limit"' <<< "$json" || fail "tmp_hog: no memory-limit: ${json:0:2000}"
    output=$(LANG=C.UTF-8 check quiet_trace "$hostile/preprocessor_bomb.cpp")
    grep -q '编译用的内存超过了上限' <<< "$output" || fail "preprocessor bomb: ${output:0:2000}"
else
    grep -q '"cause":"file-limit"' <<< "$json" || fail "tmp_hog without cgroup: ${json:0:2000}"
    grep -q '"memory_counted":false' <<< "$json" || fail "tmp_hog: memory_counted missing"
    grep -q '内存超限”无法判定' <<< "$json" || fail "tmp_hog: the notice is missing: ${json:0:2000}"
fi
json=$(SELFCHECK_NO_CGROUP=1 check quiet_trace "$hostile/tmp_hog.cpp" --json)
grep -q '"memory_counted":false' <<< "$json" || fail "SELFCHECK_NO_CGROUP=1: ${json:0:2000}"
expect_tmp_only "$other" "memory checks"
exit $failed
