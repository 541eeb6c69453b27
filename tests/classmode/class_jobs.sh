#!/usr/bin/env bash
# Many checks at once of sources saved as GBK (Dev-C++'s and Notepad's
# "ANSI"): a GBK source gets the project's headers converted to GBK, on as
# many threads or worker processes as there are jobs. A class of 15
# students, each with two of the course's own programs in GBK, is checked
# with 15 jobs, again and again; every run must end with a report in which
# every program passes every basic case, as the course's programs do.
#   class_jobs.sh SELFCHECK PROJECT_DIR ROUNDS [threads]
# threads: the checks run on threads of one process rather than in worker
# processes (SELFCHECK_CLASS_THREADS=1), so that what they share shows (the
# thread sanitizer build runs it so).
set -uo pipefail
selfcheck=$1 root=$2 rounds=$3 mode=${4:-processes}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
class=$work/class
for i in $(seq -w 1 15); do
    mkdir -p "$class/student$i"
    for source in intro/quiet_trace.cpp branching/sign_check.cpp; do
        iconv -f UTF-8 -t GBK "$root/$source" > "$class/student$i/$(basename "$source")" || exit 1
    done
done
# The sources really are GBK: they hold Chinese comments, and no longer
# read as UTF-8.
if iconv -f UTF-8 -t UTF-8 "$class/student01/sign_check.cpp" > /dev/null 2>&1; then
    echo "the fixture is not GBK"
    exit 1
fi
export SELFCHECK_JOBS=15
available_gb=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
[ "$mode" = threads ] && export SELFCHECK_CLASS_THREADS=1
mkdir "$work/out"
for round in $(seq 1 "$rounds"); do
    rm -f "$work/out"/*
    "$selfcheck" --class "$class" --out "$work/out" > "$work/terminal.txt" 2>&1
    status=$?
    csv=$work/out/class-report.csv
    rows=$(tail -n +2 "$csv" 2> /dev/null | tr -d '\r')
    problem=""
    if [ $status != 0 ]; then
        problem="exit status $status"
    elif ! jobs=$(grep -o '[0-9]* 个并行任务' "$work/terminal.txt" | grep -o '^[0-9]*'); then
        problem="no number of jobs shown"
    elif [ "$jobs" -gt 15 ] || { [ "$jobs" -lt 15 ] && [ "$available_gb" -ge 34 ]; } ||
        { [ "$jobs" -lt 2 ] && [ "$available_gb" -ge 5 ]; }; then
        # 15 asked for; fewer only where the machine's memory holds fewer
        # (a job is given 1 GB with cgroups, 2.25 GB without).
        problem="$jobs jobs with $available_gb GB available"
    elif [ "$(wc -l <<< "$rows")" != 30 ]; then
        problem="$(wc -l <<< "$rows") rows, expected 30"
    else
        # student,program,basic_passed,basic_total,robust_passed,robust_total,verdict,causes
        problem=$(awk -F, '$7 != "pass" || $3 != $4 || $4 == 0 || $5 != $6 { print "row: " $0 }' <<< "$rows")
    fi
    if [ -n "$problem" ]; then
        echo "round $round ($mode): $problem"
        cat "$work/terminal.txt"
        cat "$csv" 2> /dev/null
        # The first failed check's message, from the page.
        sed -n '/<pre class="build">/,/<\/pre>/p' "$work/out/class-report.html" 2> /dev/null | head -20
        exit 1
    fi
done
echo "$rounds rounds of 15 students x 2 GBK sources with $jobs jobs ($mode): all passed"
