#!/usr/bin/env bash
# Every one of the course's programs is built.
# Arguments: the build's programs.txt (the programs' facts, one program a
# line, first its name), the folder of the built programs, then the file
# suffix of the target (".exe" for the Windows programs; none for Linux).
set -uo pipefail
facts=$1
dir=$2
suffix=${3:-}

mapfile -t programs < <(awk '{print $1}' "$facts")
if [ ${#programs[@]} -eq 0 ]; then
    echo "no programs listed in $facts"
    exit 1
fi

missing=()
for program in "${programs[@]}"; do
    file="$dir/$program$suffix"
    if [ ! -f "$file" ] || { [ -z "$suffix" ] && [ ! -x "$file" ]; }; then
        missing+=("$program")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "${#missing[@]} of ${#programs[@]} programs are not built in $dir:"
    printf '  %s\n' "${missing[@]/%/$suffix}"
    exit 1
fi
echo "all ${#programs[@]} programs are built in $dir"
