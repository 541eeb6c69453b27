#!/usr/bin/env bash
# Times a judge's package of 100 cases: its import (as a hustoj zip and as
# an FPS file), and the check of one version against it (the zip given to
# --exercises as it is, and the imported folder), beside the check of the
# same version against the built-in example the cases come from. The
# cases are month_grid's basic ones (exported, then repeated to 100); the
# version is the course's own month_grid.cpp, which passes them all.
#   tools/import_benchmark.sh SELFCHECK [RUNS]
# e.g. tools/import_benchmark.sh build/ci/bin/selfcheck 5
set -uo pipefail
selfcheck=$(realpath "$1")
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work" || exit 1
"$selfcheck" --export month_grid exported > /dev/null || exit 1
# The exported basic cases (plain input and output blocks) as 100 hustoj
# pairs and as an FPS file of one item with 100 tests.
python3 - exported/month_grid/cases.txt << 'PYEOF' || exit 1
import sys, zipfile, xml.sax.saxutils as x
cases, case = [], None
for line in open(sys.argv[1], encoding="utf-8").read().split("\n"):
    if line.startswith("=== case "):
        case = {"robust": False, "input": "", "output": "", "block": None, "cut": False}
        cases.append(case)
    elif case is None:
        continue
    elif line == "tier: robust":
        case["robust"] = True
    elif line.startswith("=== input") or line.startswith("=== output"):
        case["block"] = "input" if line.startswith("=== input") else "output"
        case["cut"] = case["cut"] or line.endswith(" -n")
    elif case["block"]:
        case[case["block"]] += line + "\n"
basic = [c for c in cases if not c["robust"] and not c["cut"]]
# The blocks end at the next header: the last line's newline is the text's.
pairs = [(c["input"][:-1] if c["input"].endswith("\n\n") else c["input"],
          c["output"][:-1] if c["output"].endswith("\n\n") else c["output"]) for c in basic]
with zipfile.ZipFile("mg100.zip", "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(100):
        i_, o_ = pairs[i % len(pairs)]
        z.writestr("c%03d.in" % (i + 1), i_)
        z.writestr("c%03d.out" % (i + 1), o_.encode())
tests = "".join("<test_input><![CDATA[%s]]></test_input><test_output><![CDATA[%s]]></test_output>\n"
                % pairs[i % len(pairs)] for i in range(100))
open("mg100.xml", "w", encoding="utf-8").write(
    '<?xml version="1.0" encoding="UTF-8"?>\n<fps version="1.2">\n<item><title>mg100</title>\n'
    '<time_limit unit="s">1</time_limit><memory_limit unit="mb">64</memory_limit>\n'
    + tests + "</item>\n</fps>\n")
print("%d basic cases of month_grid, repeated to 100" % len(pairs))
PYEOF
cp "$root/loops/month_grid.cpp" .
median() { # COMMAND...: the median wall time of RUNS runs, in ms
    local times=() i start
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        "$@" > /dev/null 2>&1
        times+=($((($(date +%s%N) - start) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}
rm -rf imported
"$selfcheck" --import mg100.zip imported > /dev/null || exit 1
cases_builtin=$("$selfcheck" month_grid month_grid.cpp --json | grep -o '"tier":"' | wc -l)
passed=$("$selfcheck" --exercises imported mg100 month_grid.cpp --json | grep -o '"passed":true' | wc -l)
echo "the imported exercise: $passed of 100 cases pass"
echo "| Case | Median of $runs runs |"
echo "|---|---|"
echo "| --import of the hustoj zip (100 cases, $(stat -c %s mg100.zip) bytes) | $(median "$selfcheck" --import mg100.zip out) ms |"
echo "| --import of the FPS file (100 tests, $(stat -c %s mg100.xml) bytes) | $(median "$selfcheck" --import mg100.xml out) ms |"
echo "| --exercises on the folder alone (the list, no check) | $(median "$selfcheck" --exercises imported) ms |"
echo "| --exercises on the zip alone (read and converted each time) | $(median "$selfcheck" --exercises mg100.zip) ms |"
echo "| check of month_grid.cpp, the imported folder's 100 cases | $(median "$selfcheck" --exercises imported mg100 month_grid.cpp) ms |"
echo "| check of month_grid.cpp, the zip's 100 cases | $(median "$selfcheck" --exercises mg100.zip mg100 month_grid.cpp) ms |"
echo "| check of month_grid.cpp, the built-in example ($cases_builtin cases) | $(median "$selfcheck" month_grid month_grid.cpp) ms |"
