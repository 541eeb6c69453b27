#!/usr/bin/env bash
# The one-command MinGW build that the front page's quick start gives (in
# its Chinese and its English section alike, and wherever docs/ repeats it)
# makes programs whose formatted I/O is msvcrt's own, as the windows
# preset's are. Arguments: the source folder.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source_dir"
mingw_commands() { # files...
    grep -ho 'g++ [^`]*-o month_grid\.exe' "$@" | sed 's/^ *//'
}
# The text of one section of the front page, from its heading to the next.
section() { # heading
    awk -v heading="## $1" '/^## / { inside = ($0 == heading) } inside' README.md
}
for heading in "给同学们：快速上手" "Quick start"; do
    if [ -z "$(section "$heading" | mingw_commands -)" ]; then
        echo "README.md's section \"$heading\" gives no MinGW command for month_grid.exe"
        exit 1
    fi
done
commands=$(mingw_commands README.md docs/*.md | sort -u)
if [ "$(wc -l <<< "$commands")" != 1 ]; then
    echo "README.md and docs/ should give one MinGW command, the same everywhere; found:"
    echo "$commands"
    exit 1
fi
for program in pointers/address_demo branching/member_checkout; do
    name=$(basename "$program")
    command=${commands/#g++ /i686-w64-mingw32-g++ }
    command=${command/loops\/month_grid.cpp -o month_grid.exe/$program.cpp -o $work/$name.exe}
    eval "$command"
done
bash "$source_dir/tests/windows_imports.sh" "$source_dir" "$work" pointers/address_demo \
    branching/member_checkout
