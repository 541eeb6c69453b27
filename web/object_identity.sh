#!/usr/bin/env bash
# The GBK copies mean the same bytes as the sources: for every program, the
# source compiled by g++ with -fexec-charset=GBK and its copy compiled by
# g++ without it give identical object files. Both are compiled under the
# same relative name and without debug information, so that nothing but
# the code and its data can differ.
#
#   object_identity.sh SOURCE_ROOT COPY_ROOT topic/name...
set -uo pipefail
source_root=$1
copy_root=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=(-std=c++20 -O2 -I. -c)
status=0
for program in "$@"; do
    name=$(basename "$program")
    (cd "$source_root" && g++ "${flags[@]}" -finput-charset=UTF-8 -fexec-charset=GBK \
        "$program.cpp" -o "$work/$name.source.o") || { status=1; continue; }
    (cd "$copy_root" && g++ "${flags[@]}" "$program.cpp" -o "$work/$name.copy.o") ||
        { status=1; continue; }
    if ! cmp -s "$work/$name.source.o" "$work/$name.copy.o"; then
        echo "$program: the GBK copy compiles to a different object file"
        status=1
    fi
done
# The comparison can tell: the same source without the GBK charset stores
# its texts as UTF-8, and its object file is not the copy's.
(cd "$source_root" && g++ "${flags[@]}" datafiles/roster_store.cpp -o "$work/utf8.o")
if cmp -s "$work/utf8.o" "$work/roster_store.copy.o"; then
    echo "roster_store compiled with UTF-8 texts gives the same object file as its GBK copy"
    status=1
fi
[ $status = 0 ] && echo "$# GBK copies compile to the objects of their sources"
exit $status
