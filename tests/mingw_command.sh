#!/usr/bin/env bash
# The one-command MinGW build that the README gives (in the English and the
# Chinese section alike) makes programs whose formatted I/O is msvcrt's own,
# as the windows preset's are. Arguments: the source folder.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source_dir"
commands=$(grep -o 'g++ [^`]*-o month_grid\.exe' README.md | sed 's/^ *//' | sort -u)
if [ "$(wc -l <<< "$commands")" != 1 ] || [ -z "$commands" ]; then
    echo "README.md should give one MinGW command, the same in both places; found:"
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
