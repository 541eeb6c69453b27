#!/usr/bin/env bash
# Checks that every program built by add_program has what the project needs
# of it, and names what is missing:
#   - its table, cases/TOPIC/NAME.cpp, in the build's records (FACTS) under
#     its own topic;
#   - its section "## NAME" in TOPIC/README.md, with a sample session
#     (```session NAME ...), which tests/guides/ checks against the program;
#   - its row in the program table of docs/programs.md;
#   - when its record says it reads the console: its model in
#     tests/random/random_input_test.cpp and its seed inputs in
#     tests/fuzz/seeds/NAME/;
# and that the counts of programs in README.md are the number of programs.
#
#   tools/lint.sh FACTS [ROOT]
#
# FACTS is the build's programs.txt (the course_facts_list target writes
# it from the case files); ROOT the project, by default this one.
set -uo pipefail
facts=${1:?usage: tools/lint.sh FACTS [ROOT]}
root=${2:-$(cd "$(dirname "$0")/.." && pwd)}
if [ ! -f "$facts" ]; then
    echo "lint: no list of the programs' facts at $facts (build the target course_facts_list)" >&2
    exit 2
fi

problems=()
missing() { # program what
    problems+=("$1: $2")
}

# The words of a program's line in FACTS, or nothing.
factsOf() { # name
    awk -v name="$1" '$1 == name' "$facts"
}

# The section "## NAME" of a guide, up to the next "## ".
sectionOf() { # guide name
    awk -v heading="## $2" '
        $0 == heading { inside = 1; next }
        inside && /^## / { exit }
        inside { print }' "$1"
}

count=0
for list in "$root"/*/CMakeLists.txt; do
    topic=$(basename "$(dirname "$list")")
    while read -r name; do
        count=$((count + 1))
        program=$topic/$name
        record=$(factsOf "$name")
        if [ ! -f "$root/cases/$topic/$name.cpp" ]; then
            missing "$program" "no table: cases/$topic/$name.cpp is missing"
        elif [ -z "$record" ]; then
            missing "$program" "no record in $facts (configure and build again)"
        elif [ "$(echo "$record" | awk '{print $2}')" != "$topic" ]; then
            missing "$program" "its record names the topic $(echo "$record" | awk '{print $2}')"
        fi

        guide=$root/$topic/README.md
        if [ ! -f "$guide" ]; then
            missing "$program" "no guide: $topic/README.md is missing"
        elif ! grep -qxF "## $name" "$guide"; then
            missing "$program" "no guide section: \"## $name\" in $topic/README.md"
        elif ! sectionOf "$guide" "$name" | grep -qE "^\`\`\`session $name( |$)"; then
            missing "$program" "no sample session in its guide section (\`\`\`session $name ...)"
        fi

        if ! grep -q "^| $name |" "$root/docs/programs.md"; then
            missing "$program" "no row \"| $name | ... |\" in the program table of docs/programs.md"
        fi

        if [[ " $record " == *" reads-console "* ]]; then
            if ! grep -qF "{\"$name\"," "$root/tests/random/random_input_test.cpp" 2> /dev/null; then
                missing "$program" "reads the console but has no model in the programs[] table of tests/random/random_input_test.cpp"
            fi
            if [ -z "$(ls -A "$root/tests/fuzz/seeds/$name" 2> /dev/null)" ]; then
                missing "$program" "reads the console but has no seed inputs in tests/fuzz/seeds/$name/"
            fi
        fi
    done < <(sed -n 's/^add_program(\([a-z0-9_]*\))$/\1/p' "$list")
done

# The counts README.md gives, in English and in Chinese.
for pattern in 'The \([0-9]*\) worked examples' '课的 \([0-9]*\) 个例子'; do
    while read -r said; do
        if [ "$said" != "$count" ]; then
            problems+=("README.md: says ${pattern/'\([0-9]*\)'/$said}, but add_program builds $count programs")
        fi
    done < <(sed -n "s/.*$pattern.*/\1/p" "$root/README.md")
done

if [ ${#problems[@]} -gt 0 ]; then
    echo "lint: ${#problems[@]} problems:"
    printf '  %s\n' "${problems[@]}"
    exit 1
fi
echo "lint: all $count programs have their table, guide section, README row and, where they read the console, their model and seeds"
