#!/usr/bin/env bash
# Fuzzes the standard input of the programs that read the console with
# AFL++ (Debian package afl++), each for a given time, several at once.
# Not part of ./check: a campaign takes as long as you give it.
#
#   tools/fuzz.sh [SECONDS_PER_PROGRAM] [PARALLEL] [PROGRAM...]
#
# Defaults: 300 seconds, 6 programs at a time, every program that reads
# the console (as its record in cases/ says).
# Programs are built with afl-g++ (GCC: the GBK literals need it) under
# AddressSanitizer and UndefinedBehaviorSanitizer, so an overrun, a signed
# overflow or a division fault is a crash. Seeds are the valid inputs in
# tests/fuzz/seeds/PROGRAM/. Results land in build/fuzz/PROGRAM/; the
# summary at the end lists crashes and hangs, and replays every crash
# against the build so its report can be read.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
parallel=${2:-6}
shift $(($# > 2 ? 2 : $#))
programs=("$@")
if [ ${#programs[@]} = 0 ]; then
    # The programs whose records say they read the console, from the list
    # the ci build writes (build/ci/programs.txt).
    { cmake --preset ci > /dev/null &&
        cmake --build --preset ci --target course_facts_list > /dev/null; } || exit 1
    mapfile -t programs < <(awk '/ reads-console( |$)/ {print $1}' build/ci/programs.txt)
fi

for tool in afl-fuzz afl-g++; do
    if ! command -v $tool > /dev/null; then
        echo "$tool is missing: install the Debian package afl++."
        exit 1
    fi
done

out=build/fuzz
mkdir -p "$out"
export AFL_USE_ASAN=1 AFL_USE_UBSAN=1 AFL_QUIET=1

build() {
    local name=$1 source
    source=$(ls ./*/"$name".cpp 2> /dev/null | head -1)
    if [ -z "$source" ]; then
        echo "$name: no source found" >&2
        return 1
    fi
    afl-g++ -std=c++20 -I. -finput-charset=UTF-8 -fexec-charset=GBK -O1 -g \
        -fno-sanitize-recover=all "$source" -o "$out/$name.afl"
}

fuzz() {
    local name=$1
    build "$name" || return 1
    rm -rf "$out/$name"
    # -m none: ASan needs its address space. -t 1000: a run that takes a
    # second is a hang (star_rhombus with a height in the millions is one,
    # by design: its output grows with the square of the height).
    AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 \
        AFL_NO_AFFINITY=1 \
        afl-fuzz -V "$seconds" -m none -t 1000 -i "tests/fuzz/seeds/$name" \
        -o "$out/$name" -- "$out/$name.afl" > "$out/$name.log" 2>&1
    echo "$name: done"
}
export -f build fuzz
export out seconds

echo "Fuzzing ${#programs[@]} programs for $seconds s each, $parallel at a time."
printf '%s\n' "${programs[@]}" | xargs -P "$parallel" -I{} bash -c 'fuzz {}'

status=0
printf '\n%-16s %10s %8s %8s %8s\n' program executions paths crashes hangs
for name in "${programs[@]}"; do
    stats="$out/$name/default/fuzzer_stats"
    if [ ! -f "$stats" ]; then
        printf '%-16s %s\n' "$name" "did not run: see $out/$name.log"
        status=1
        continue
    fi
    value() { awk -F' *: *' -v key="$1" '$1 == key {print $2}' "$stats"; }
    printf '%-16s %10s %8s %8s %8s\n' "$name" "$(value execs_done)" \
        "$(value corpus_count)" "$(value saved_crashes)" "$(value saved_hangs)"
done
for name in "${programs[@]}"; do
    for crash in "$out/$name"/default/crashes/id:*; do
        [ -f "$crash" ] || continue
        status=1
        echo
        echo "== $name crashes on $crash:"
        xxd "$crash" | head -5
        "$out/$name.afl" < "$crash" > /dev/null 2> "$crash.report"
        head -20 "$crash.report"
    done
done
exit $status
