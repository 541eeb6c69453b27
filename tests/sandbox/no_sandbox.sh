#!/usr/bin/env bash
# Where bubblewrap cannot make a sandbox (a fake bwrap that fails as one
# does without user namespaces), the class check runs no student's program:
# it exits with status 2 and bwrap's own message, control characters made
# visible, and writes no report, unless the teacher sets
# SELFCHECK_NO_SANDBOX=1. A single check runs with the limits alone and
# says so, with the same message.
#   no_sandbox.sh SELFCHECK PROJECT_DIR
set -uo pipefail
selfcheck=$1 root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

mkdir -p "$work/fake" "$work/class/student" "$work/out"
cat > "$work/fake/bwrap" << EOF
#!/bin/sh
echo started >> '$work/bwrap-starts'
printf 'bwrap: No permissions to create a new namespace\\033]0;x\\007\\n' >&2
exit 1
EOF
chmod 755 "$work/fake/bwrap"
cp "$root/intro/quiet_trace.cpp" "$work/class/student/"
reason='bwrap 无法创建沙箱：bwrap: No permissions to create a new namespace\x1b]0;x\x07'

output=$(PATH="$work/fake:$PATH" LANG=C.UTF-8 "$selfcheck" --class "$work/class" --out "$work/out")
status=$?
if [ $status != 2 ] || ! grep -qF "无法启用沙箱（$reason）" <<< "$output" ||
    ! grep -qF SELFCHECK_NO_SANDBOX=1 <<< "$output" || [ -e "$work/out/class-report.csv" ] ||
    [ "$(cat "$work/bwrap-starts")" != started ]; then
    echo "class check without a sandbox: exit status $status, bwrap started" \
        "$(wc -l < "$work/bwrap-starts") times, reports: $(ls "$work/out")"
    echo "$output"
    failed=1
fi
if grep -q $'\e' <<< "$output"; then
    echo "bwrap's control characters reached the terminal raw"
    failed=1
fi

output=$(PATH="$work/fake:$PATH" SELFCHECK_NO_SANDBOX=1 LANG=C.UTF-8 \
    "$selfcheck" --class "$work/class" --out "$work/out")
status=$?
if [ $status != 0 ] || ! grep -q '^student,quiet_trace,2,2,0,0,pass,' "$work/out/class-report.csv" ||
    ! grep -qF '无法启用沙箱（SELFCHECK_NO_SANDBOX=1 关闭了沙箱）' <<< "$output"; then
    echo "class check with SELFCHECK_NO_SANDBOX=1: exit status $status"
    echo "$output"
    cat "$work/out/class-report.csv"
    failed=1
fi

json=$(cd "$work" && PATH="$work/fake:$PATH" LANG=C.UTF-8 \
    "$selfcheck" quiet_trace "$work/class/student/quiet_trace.cpp" --json)
status=$?
if [ $status != 0 ] || ! grep -q '"confinement":"limits-only"' <<< "$json" ||
    ! grep -qF "警告：无法启用沙箱（bwrap 无法创建沙箱：bwrap: No permissions" <<< "$json"; then
    echo "single check without a sandbox: exit status $status"
    echo "$json" | head -c 3000
    failed=1
fi
exit $failed
