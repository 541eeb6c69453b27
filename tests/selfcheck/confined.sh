#!/usr/bin/env bash
# The self-check confines what it runs: hostile programs given as a
# student's quiet_trace end with the cause of the limit they hit, in the
# sandbox and with the limits alone (no bubblewrap: one Chinese line says
# so); the build runs inside the sandbox too, so a source cannot include a
# file of the machine into its compiler messages.
#   confined.sh SELFCHECK HOSTILE_DIR
set -uo pipefail
selfcheck=$1 hostile=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failed=0

# source  cause of every basic case
rows=(
    "endless_allocation memory-limit"
    "unchecked_malloc memory-limit"
    "fork_bomb process-limit"
    "huge_file file-limit"
    "endless_loop timeout-running"
    "close_and_sleep timeout-running"
)
for mode in sandbox limits-only; do
    off=0
    [ $mode = limits-only ] && off=1
    for row in "${rows[@]}"; do
        read -r name cause <<< "$row"
        json=$(cd "$work" && SELFCHECK_NO_SANDBOX=$off "$selfcheck" quiet_trace "$hostile/$name.cpp" --json)
        status=$?
        causes=$(grep -oE '"tier":"basic","description":"([^"\\]|\\.)*","passed":false,"cause":"[a-z-]+"' <<< "$json" |
            sed -E 's/.*"cause":"([a-z-]+)"$/\1/' | sort -u)
        if [ $status != 1 ] || [ "$causes" != "$cause" ] ||
            ! grep -q "\"confinement\":\"$mode\"" <<< "$json"; then
            echo "$mode $name: exit status $status, causes '$causes', expected 1 and '$cause'"
            echo "$json" | head -c 2000
            echo
            failed=1
        fi
    done
done

# The terminal says in one line that the sandbox is off, and why.
output=$(cd "$work" && SELFCHECK_NO_SANDBOX=1 LANG=C.UTF-8 "$selfcheck" quiet_trace "$hostile/endless_loop.cpp")
notices=$(grep -c '无法启用沙箱（SELFCHECK_NO_SANDBOX=1 关闭了沙箱），只用资源限制运行' <<< "$output")
if [ "$notices" != 1 ]; then
    echo "the notice shows $notices times:"
    echo "$output"
    failed=1
fi

# A file outside the build's folder is not there for the compiler.
echo "secret-9f3a" > "$work/secret.txt"
chmod 644 "$work/secret.txt"
printf '#include "%s"\nint main() { return 0; }\n' "$work/secret.txt" > "$work/quiet_trace.cpp"
output=$(cd "$work" && "$selfcheck" quiet_trace quiet_trace.cpp --json)
status=$?
if [ $status != 1 ] || ! grep -q '"verdict":"build-error"' <<< "$output" ||
    grep -q 'secret-9f3a' <<< "$output"; then
    echo "a source including $work/secret.txt: exit status $status"
    echo "$output"
    failed=1
fi
exit $failed
