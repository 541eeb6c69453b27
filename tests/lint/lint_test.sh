#!/usr/bin/env bash
# tools/lint.sh on copies of the project, each with one thing taken away: it
# must fail and name just that; on the whole copy it must pass.
# Arguments: the project folder, the build's programs.txt.
set -uo pipefail
source=$1
facts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tar -C "$source" --exclude=./build --exclude=./.git --exclude=./web/node_modules -cf - . |
    (mkdir "$work/base" && tar -C "$work/base" -xf -) || exit 1

# what is taken away % what the lint must say
cases=(
    "rm cases/loops/month_grid.cpp%loops/month_grid: no table: cases/loops/month_grid.cpp is missing"
    "sed -i 's/^## star_rhombus\$/## star rhombus/' loops/README.md%loops/star_rhombus: no guide section: \"## star_rhombus\" in loops/README.md"
    "sed -i 's/^\`\`\`session digit_cubes\$/\`\`\`text/' loops/README.md%loops/digit_cubes: no sample session in its guide section"
    "sed -i '/^| flip_list |/d' docs/programs.md%arrays/flip_list: no row \"| flip_list | ... |\""
    "sed -i 's/{\"letter_grade\",/{\"letter-grade\",/' tests/random/random_input_test.cpp%branching/letter_grade: reads the console but has no model"
    "rm -r tests/fuzz/seeds/sign_check%branching/sign_check: reads the console but has no seed inputs in tests/fuzz/seeds/sign_check/"
    "sed -i 's/The [0-9]* worked examples/The 35 worked examples/' README.md%README.md: says The 35 worked examples, but add_program builds 34 programs"
)

status=0
if ! output=$(bash "$source/tools/lint.sh" "$facts" "$work/base" 2>&1); then
    echo "FAIL: the whole project does not pass:"
    echo "$output"
    status=1
fi
index=0
for entry in "${cases[@]}"; do
    IFS='%' read -r edit expected <<< "$entry"
    index=$((index + 1))
    copy=$work/copy$index
    cp -a "$work/base" "$copy"
    (cd "$copy" && eval "$edit") || { echo "FAIL: could not apply: $edit"; status=1; continue; }
    output=$(bash "$source/tools/lint.sh" "$facts" "$copy" 2>&1)
    code=$?
    if [ $code -ne 1 ]; then
        echo "FAIL ($edit): exit status $code, expected 1:"
        echo "$output"
        status=1
    elif [[ $output != *"$expected"* ]] || [[ $output != *"lint: 1 problems:"* ]]; then
        echo "FAIL ($edit): expected just"
        echo "  $expected"
        echo "got:"
        echo "$output"
        status=1
    else
        echo "ok: $edit"
    fi
    rm -rf "$copy"
done
exit $status
