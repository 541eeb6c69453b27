#!/usr/bin/env bash
# A student's source saved as UTF-8 and the same source saved as GBK (as
# Dev-C++ and Notepad save "ANSI") both build and pass: the self-check
# tells the compiler the charset each is in. The sources are the course's
# own sign_check, which includes a project header, and roster_store, which
# includes datafiles/student.h.
#   source_encodings.sh SELFCHECK SOURCE_DIR
set -uo pipefail
selfcheck=$1 root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for source in branching/sign_check.cpp datafiles/roster_store.cpp; do
    name=$(basename "$source" .cpp)
    mkdir -p "$work/utf8" "$work/gbk"
    cp "$root/$source" "$work/utf8/$name.cpp"
    iconv -f UTF-8 -t GBK "$root/$source" > "$work/gbk/$name.cpp" || exit 1
    if cmp -s "$work/utf8/$name.cpp" "$work/gbk/$name.cpp"; then
        echo "$source has no Chinese text to tell the encodings apart"
        exit 1
    fi
    for encoding in utf8 gbk; do
        charset=UTF-8
        [ $encoding = gbk ] && charset=GBK
        output=$(cd "$work" && "$selfcheck" "$name" "$encoding/$name.cpp")
        status=$?
        if [ $status != 0 ] || ! grep -q -- "-finput-charset=$charset " <<< "$output"; then
            echo "$encoding $source: exit status $status"
            iconv -f GBK -t UTF-8 <<< "$output"
            failed=1
        fi
    done
done
[ $failed = 0 ] && echo "UTF-8 and GBK sources both build and pass"
exit $failed
