#!/usr/bin/env bash
# selfcheck.exe's build of a source has a time limit: a compiler that never
# ends, with the process it started, is stopped at the limit, and the build
# fails with the compiler's output and the line that says why.
#   build_limit.sh BUILD_RUNNER.EXE HUNG_COMPILER.EXE
set -uo pipefail
runner=$1 compiler=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
wine "$runner" 2 "$compiler" > out.txt 2> /dev/null
result=$(head -n 1 out.txt)
failed=0
seconds=$(sed -nE 's/.*seconds=([0-9]+)\..*/\1/p' <<< "$result")
if ! grep -q '^ok=0 ' <<< "$result" || [ -z "$seconds" ] || [ "$seconds" -ge 10 ]; then
    echo "the build was not stopped at its limit of 2 s: $result"
    failed=1
fi
for said in 'g++: compiling' 'cc1plus: still compiling' '（编译超时，被停止）'; do
    if ! iconv -f GBK -t UTF-8 out.txt | grep -qF "$said"; then
        echo "the build's output does not hold: $said"
        failed=1
    fi
done
# The compiler's own process is ended with it.
before=$(stat -c %s alive.txt 2> /dev/null || echo 0)
sleep 1
after=$(stat -c %s alive.txt 2> /dev/null || echo 0)
if [ "$before" = 0 ] || [ "$before" != "$after" ]; then
    echo "the process the compiler started: alive.txt $before bytes, 1 s later $after"
    failed=1
fi
if [ $failed = 1 ]; then
    iconv -f GBK -t UTF-8 out.txt | head -c 2000
    exit 1
fi
echo "stopped after $seconds s: $result"
