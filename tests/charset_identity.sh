#!/usr/bin/env bash
# The hand-build commands of the README store the texts with
# -fexec-charset=GB18030, the course's own build with GBK: every program's
# object file must be byte for byte the same either way, with g++ and, when
# it is there, with MinGW's i686 g++ (with the windows preset's flags), and
# a source that includes <bits/stdc++.h> must build with GB18030.
#   charset_identity.sh SOURCE_DIR topic/name...
set -uo pipefail
source_dir=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source_dir" || exit 1
compilers=(g++)
command -v i686-w64-mingw32-g++ > /dev/null && compilers+=(i686-w64-mingw32-g++)
failed=0
for compiler in "${compilers[@]}"; do
    flags=""
    [ "$compiler" != g++ ] && flags="-msse2 -mfpmath=sse -D__USE_MINGW_ANSI_STDIO=0 -include stdio.h"
    export compiler flags work
    # Eight compilers at a time.
    printf '%s\n' "$@" | xargs -P 8 -I{} sh -c '
        name=$(echo {} | tr / _)
        for charset in GBK GB18030; do
            $compiler -std=c++20 -I. -finput-charset=UTF-8 -fexec-charset=$charset $flags \
                -c {}.cpp -o "$work/$name.$charset.o" || exit 1
        done
        cmp -s "$work/$name.GBK.o" "$work/$name.GB18030.o" ||
            { echo "$compiler: {} differs between GBK and GB18030"; exit 1; }' || failed=1
    printf '#include <bits/stdc++.h>\nint main() { std::cout << "\xe4\xb8\xad"; }\n' > "$work/all.cpp"
    if ! $compiler -std=c++20 -finput-charset=UTF-8 -fexec-charset=GB18030 $flags -c \
        "$work/all.cpp" -o "$work/all.o"; then
        echo "$compiler: <bits/stdc++.h> does not build with GB18030"
        failed=1
    fi
done
[ $failed = 0 ] && echo "$# programs: the same objects with GBK and GB18030 (${compilers[*]})"
exit $failed
