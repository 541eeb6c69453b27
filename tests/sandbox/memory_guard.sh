#!/usr/bin/env bash
# Runs a command inside a memory cgroup of its own (LIMIT bytes, for the
# command and everything it starts), so that a sandbox that stops counting
# memory kills the test and not the machine: memory_guard.sh LIMIT CMD...
# Version 2: a group at the top with the command in a group below it (a
# group with processes in it hands no controllers down); version 1: a group
# below this process's own memory group. Exit status 77 (skipped) when no
# group can be made (not root, no writable cgroup).
set -euo pipefail
limit=$1
shift
root=/sys/fs/cgroup
guard=
if [ -f "$root/cgroup.controllers" ] && grep -qw memory "$root/cgroup.controllers"; then
    guard=$root/selfcheck-guard-$$
    if mkdir "$guard" 2>/dev/null && echo "+memory +pids" >"$guard/cgroup.subtree_control" &&
        echo "$limit" >"$guard/memory.max" && mkdir "$guard/main" &&
        echo $$ >"$guard/main/cgroup.procs"; then
        echo 0 >"$guard/memory.swap.max" 2>/dev/null || true # without swap accounting: none
    else
        rmdir "$guard/main" "$guard" 2>/dev/null || true
        guard=
    fi
elif [ -d "$root/memory" ]; then
    own=$(awk -F: '$2 ~ /(^|,)memory(,|$)/ {print $3}' /proc/self/cgroup)
    guard=$root/memory${own%/}/selfcheck-guard-$$
    if mkdir "$guard" 2>/dev/null && echo "$limit" >"$guard/memory.limit_in_bytes" &&
        echo $$ >"$guard/cgroup.procs"; then
        :
    else
        rmdir "$guard" 2>/dev/null || true
        guard=
    fi
fi
if [ -z "$guard" ]; then
    echo "no memory cgroup to guard the test with (run as root)"
    exit 77
fi
# The group goes when the command has ended (this shell waits for it).
cleanup() {
    echo $$ >"$(dirname "$guard")/cgroup.procs" 2>/dev/null || true
    rmdir "$guard/main" 2>/dev/null || true
    rmdir "$guard" 2>/dev/null || true
}
trap cleanup EXIT
status=0
SANDBOX_MEMORY_GUARD=1 "$@" || status=$?
exit $status
