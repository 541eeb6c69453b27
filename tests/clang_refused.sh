#!/usr/bin/env bash
# Configuring with Clang, which cannot store the texts as GBK, must stop with
# a message that says why.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if cmake -S "$source_dir" -B "$work" -DCMAKE_CXX_COMPILER=clang++ > "$work/log" 2>&1; then
    echo "configuring with clang++ succeeded"
    exit 1
fi
if ! grep -q "cannot convert string literals from UTF-8" "$work/log"; then
    echo "configuring with clang++ failed without the charset message:"
    cat "$work/log"
    exit 1
fi
echo "clang++ is refused with the charset message"
