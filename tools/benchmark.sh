#!/usr/bin/env bash
# Times every program with hyperfine (Debian package hyperfine), natively
# and as .exe under Wine, against an empty program built with the same
# flags, and prints a Markdown table. Not part of ./check.
#
#   tools/benchmark.sh [native|wine|both]      (default: both)
#
# Uses the builds of the ci and windows presets (built first if needed).
# Each case runs in a fresh folder of its own, with standard input from a
# file and standard output to /dev/null natively. Under Wine the output goes
# to a file instead: the Windows runtime takes /dev/null (a character
# device, like NUL on Windows) for a console and writes every character
# with a call of its own, which would time the device, not the program.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
which=${1:-both}

for tool in hyperfine python3 iconv; do
    if ! command -v $tool > /dev/null; then
        echo "$tool is missing (hyperfine: install the Debian package hyperfine)."
        exit 1
    fi
done

cmake --preset ci > /dev/null && cmake --build --preset ci -j 4 > /dev/null || exit 1
bench=$root/build/bench
mkdir -p "$bench/inputs" "$bench/json"
# The empty program, with the flags of the programs it stands beside.
g++ -std=c++20 -O2 -g -DNDEBUG -finput-charset=UTF-8 -fexec-charset=GBK \
    tools/empty_program.cpp -o "$bench/empty" || exit 1
if [ "$which" != native ]; then
    cmake --preset windows > /dev/null && cmake --build --preset windows -j 4 > /dev/null || exit 1
    i686-w64-mingw32-g++ -std=c++20 -O3 -DNDEBUG -msse2 -mfpmath=sse -D__USE_MINGW_ANSI_STDIO=0 -include stdio.h \
        -static tools/empty_program.cpp -o "$bench/empty.exe" || exit 1
    export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i > /dev/null 2>&1 < /dev/null
    wineserver -p 120 # one server for all the runs
fi

# name|program|typed input (UTF-8, printf escapes)|group
# Groups: "base" = the program on its heaviest input from its own worked
# examples (target: within 1.2 times the empty program natively); "grow" =
# the programs whose work grows with their input.
line999=$(printf 'word %.0s' $(seq 199))word
cases=(
    "roster_store|roster_store||base"
    "roster_patch|roster_patch||base"
    "roster_plain|roster_plain||base"
    "alphabet_fill|alphabet_fill||base"
    "content_echo|content_echo||base"
    "line_store|line_store||base"
    "member_checkout 银卡 1111.12 n|member_checkout|银卡\n1111.12\nn\n|base"
    "letter_grade 100|letter_grade|100\n|base"
    "sign_check -2147483648|sign_check|-2147483648\n|base"
    "month_grid 2025 3|month_grid|2025 3\n|base"
    "star_rhombus 7|star_rhombus|7\n|base"
    "class_scan|class_scan||base"
    "digit_cubes|digit_cubes||base"
    "running_product 25|running_product|25\n|base"
    "divisor_probe 97|divisor_probe|97\n|base"
    "triangle_total 100000|triangle_total|100000\n|base"
    "rabbit_series 100|rabbit_series|100\n|base"
    "score_bands 10 scores|score_bands|55 60 79 80 100 0 59 85 -5 120\n|base"
    "occurrences 5|occurrences|5\n|base"
    "flip_list|flip_list||base"
    "grid_row_totals|grid_row_totals||base"
    "mean_of_list|mean_of_list||base"
    "token_tally 999-byte line|token_tally|$line999\n|base"
    "extremes|extremes||base"
    "mirror_word 99 bytes|mirror_word|$(printf 'a%.0s' $(seq 99))\n|base"
    "arith_menu 7 2 3|arith_menu|7 2\n3\n|base"
    "text_copy_cmp|text_copy_cmp||base"
    "longest_fruit|longest_fruit||base"
    "bubble_order|bubble_order||base"
    "walk_sum|walk_sum||base"
    "address_demo|address_demo||base"
    "route_demo|route_demo||base"
    "hello_heap|hello_heap||base"
    "quiet_trace|quiet_trace||base"
    "triangle_total 1000000|triangle_total|1000000\n|grow"
    "triangle_total 1000000000|triangle_total|1000000000\n|grow"
    "triangle_total 2147483647|triangle_total|2147483647\n|grow"
    "running_product 1000000|running_product|1000000\n|grow"
    "running_product 1000000000|running_product|1000000000\n|grow"
    "running_product 2147483647|running_product|2147483647\n|grow"
    "divisor_probe 1000000007|divisor_probe|1000000007\n|grow"
    "divisor_probe 2147483629|divisor_probe|2147483629\n|grow"
    "divisor_probe 2147483647|divisor_probe|2147483647\n|grow"
    "star_rhombus 100|star_rhombus|100\n|grow"
    "star_rhombus 300|star_rhombus|300\n|grow"
    "star_rhombus 1000|star_rhombus|1000\n|grow"
    "star_rhombus 3000|star_rhombus|3000\n|grow"
    "month_grid 100000 12|month_grid|100000 12\n|grow"
    "month_grid 1000000 12|month_grid|1000000 12\n|grow"
    "month_grid 5881609 12|month_grid|5881609 12\n|grow"
)

# A program without a base case above runs on no input, and says so.
for program in $(awk '{print $1}' build/ci/programs.txt); do
    if ! printf '%s\n' "${cases[@]}" | grep -q "^[^|]*|$program|[^|]*|base$"; then
        echo "-- $program: no base case in tools/benchmark.sh, timed on no input" >&2
        cases+=("$program|$program||base")
    fi
done

# Sets up the folder a case runs in: the files its program reads.
prepare() { # folder program
    rm -rf "$1" && mkdir -p "$1"
    case $2 in
        roster_patch) (cd "$1" && "$root/build/ci/bin/roster_store" > /dev/null) ;;
        content_echo) printf ABCDEFGHIJKLMNOPQRSTUVWXYZ > "$1/test1.txt" ;;
    esac
}

# Each case is timed in one hyperfine run together with the empty program
# on the same input, so that both see the same load on the machine.
run_platform() { # native|wine
    local platform=$1 index=0 entry name program input group binary empty folder
    for entry in "${cases[@]}"; do
        IFS='|' read -r name program input group <<< "$entry"
        index=$((index + 1))
        if [ "$platform" = native ]; then
            binary=$root/build/ci/bin/$program
            empty=$bench/empty
            launcher=""
            sink=/dev/null
            options=(--warmup 3 --min-runs 30)
        else
            binary=$root/build/windows/bin/$program.exe
            empty=$bench/empty.exe
            launcher="wine "
            sink=output.txt
            options=(--warmup 2 --runs 12)
        fi
        if [ ! -f "$binary" ]; then
            echo "-- $name: $binary not built, skipped" >&2
            continue
        fi
        printf -- "$input" | iconv -f UTF-8 -t GBK > "$bench/inputs/$index"
        folder=$bench/run/$platform-$index
        prepare "$folder" "$program"
        echo "-- $platform: $name" >&2
        (cd "$folder" && hyperfine --style none "${options[@]}" \
            --export-json "$bench/json/$platform-$index.json" \
            -n empty "$launcher$empty < $bench/inputs/$index > $sink" \
            -n "$name" "$launcher$binary < $bench/inputs/$index > $sink") > /dev/null
        if [ "$program" = star_rhombus ]; then
            (cd "$folder" && $launcher"$binary" < "$bench/inputs/$index" | wc -c) \
                > "$bench/json/$platform-$index.bytes"
        fi
        echo "$index|$name|$group" >> "$bench/json/$platform.cases"
    done
}

[ "$which" != wine ] && rm -f "$bench"/json/native* && run_platform native
[ "$which" != native ] && rm -f "$bench"/json/wine*
[ "$which" != native ] && run_platform wine
[ "$which" != native ] && wineserver -k 2> /dev/null

python3 - "$bench/json" << 'PY'
import json, os, sys
folder = sys.argv[1]

def load(platform):
    rows = {}
    path = os.path.join(folder, platform + ".cases")
    if not os.path.exists(path):
        return rows
    for line in open(path):
        index, name, group = line.rstrip("\n").split("|")
        empty, case = json.load(open(os.path.join(folder, f"{platform}-{index}.json")))["results"]
        size = os.path.join(folder, f"{platform}-{index}.bytes")
        rows[name] = {"group": group, "mean": case["mean"], "stddev": case["stddev"] or 0.0,
                      "empty": empty["mean"],
                      "size": int(open(size).read()) if os.path.exists(size) else None}
    return rows

def ms(seconds):
    return f"{seconds * 1000:.1f} ms" if seconds < 10 else f"{seconds:.2f} s"

def cell(rows, name):
    if name not in rows:
        return "—", "—"
    row = rows[name]
    text = f"{ms(row['mean'])} ± {ms(row['stddev'])}"
    if row["size"] and row["mean"] > row["empty"]:
        # Output bytes over the time beyond starting a process.
        text += f", {row['size'] / (row['mean'] - row['empty']) / 1e6:.0f} MB/s"
    return text, f"{row['mean'] / row['empty']:.2f} (empty {ms(row['empty'])})"

native, wine = load("native"), load("wine")
names = list(native) + [name for name in wine if name not in native]
print("| Case | Native | × empty | Wine | × empty |")
print("|---|---|---|---|---|")
for name in names:
    n, nr = cell(native, name)
    w, wr = cell(wine, name)
    print(f"| {name} | {n} | {nr} | {w} | {wr} |")

# The targets, natively.
print()
for name, row in native.items():
    ratio = row["mean"] / row["empty"]
    if row["group"] == "base" and ratio > 1.2:
        print(f"target missed: {name} takes {ratio:.2f} times the empty program")
    if name.split()[0] in ("running_product", "triangle_total") and name.endswith(" 2147483647") \
            and row["mean"] >= 1.0:
        print(f"target missed: {name} takes {row['mean']:.2f} s")
    if row["size"] and row["size"] > 1e6 and row["size"] / (row["mean"] - row["empty"]) < 100e6:
        print(f"target missed: {name} writes {row['size'] / (row['mean'] - row['empty']) / 1e6:.0f} MB/s")
PY
