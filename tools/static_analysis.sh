#!/usr/bin/env bash
# Runs clang-tidy (with the checks of .clang-tidy) and cppcheck over every
# program and the shared headers, and over the self-check (checker/: the
# code that builds, runs and judges students' untrusted programs and reads
# their files, its Windows code too) and web/gbk_literals.cpp (which reads
# every source). Prints what they find and exits 1 if either finds anything.
set -uo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(ls datafiles/*.cpp branching/*.cpp loops/*.cpp arrays/*.cpp \
    functions/*.cpp pointers/*.cpp intro/*.cpp 2> /dev/null)
status=0

# Clang cannot make GBK literals, which the analysis does not need: the
# sources are analysed as the UTF-8 text they are.
echo "== clang-tidy: ${#sources[@]} programs"
for source in "${sources[@]}"; do
    if ! output=$(clang-tidy --quiet "$source" -- -std=c++20 -I. 2>&1); then
        status=1
    fi
    # clang-tidy reports how many warnings it suppressed; only findings matter.
    grep -v -e '^[0-9]* warnings\? generated\.$' \
        -e '^Suppressed [0-9]* warnings' \
        -e '^Use -header-filter=' <<< "$output" | grep . && status=1
done

# The self-check, natively and, for the files with Windows code, as the
# windows preset compiles them (MinGW's headers, _WIN32 defined), several
# files at a time. Switched off there, and why:
# - performance-inefficient-string-concatenation: paths and messages are
#   built once per file or case, as `folder + "/" + name` reads.
# - performance-no-int-to-ptr: iconv_open reports a failure as
#   (iconv_t)-1, which must be compared as such.
# Code of other projects (third_party/: zlib, pugixml) is not analysed: its
# headers are system headers to clang-tidy, and cppcheck does not read them.
checker_sources=(checker/*.cpp web/gbk_literals.cpp)
mingw_include=$(ls -d /usr/lib/gcc/i686-w64-mingw32/*-win32/include/c++ 2> /dev/null | tail -n 1)
tidy_checker() { # source [windows]
    local target=()
    if [ "${2:-}" = windows ]; then
        target=(--target=i686-w64-mingw32 -isystem "$mingw_include"
            -isystem "$mingw_include/i686-w64-mingw32")
    fi
    clang-tidy --quiet --checks=-performance-inefficient-string-concatenation,-performance-no-int-to-ptr \
        --header-filter='(common|datafiles|checker)/[^/]*\.h$' "$1" -- -std=c++20 -I. -Ichecker \
        -isystem third_party/pugixml -isystem third_party/zlib \
        -DSELFCHECK_PROJECT_DIR='"."' "${target[@]}" 2>&1 |
        grep -v -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed [0-9]* warnings' \
            -e '^Use -header-filter=' | sed "s|^|${2:-linux}: |" | grep -v ': $'
}
export -f tidy_checker
export mingw_include
{
    for source in "${checker_sources[@]}"; do
        [ "$source" != checker/batch_windows.cpp ] && echo "$source linux"
        if [ -n "$mingw_include" ] && [ "$source" != checker/sandbox_linux.cpp ] &&
            { [[ $source == *_windows.cpp ]] || grep -q '_WIN32' "$source"; }; then
            echo "$source windows"
        fi
    done
} > "${TMPDIR:-/tmp}/static_analysis.$$"
echo "== clang-tidy: the self-check ($(wc -l < "${TMPDIR:-/tmp}/static_analysis.$$") runs)"
[ -n "$mingw_include" ] || echo "no MinGW headers (g++-mingw-w64-i686): its Windows code is left out"
findings=$(xargs -P "$(nproc)" -L 1 bash -c 'tidy_checker "$0" "$1"' < "${TMPDIR:-/tmp}/static_analysis.$$")
rm -f "${TMPDIR:-/tmp}/static_analysis.$$"
if [ -n "$findings" ]; then
    echo "$findings"
    status=1
fi

# Switched off in cppcheck, and why:
# - variableScope: the programs declare their locals at the top of main, as
#   C code does and as the course shows them, not in the innermost block.
# - constVariable in occurrences: its array is the data model's plain
#   array of ten ints, written as the course writes it.
# - cstyleCast: the programs are C-style C++ and cast as C does, e.g.
#   (void *)p for %p and (char *)malloc(100).
# - memleak in hello_heap: its one heap block is left for the end of the
#   process to release, which is what that program shows.
echo "== cppcheck"
if ! cppcheck --quiet --std=c++20 --language=c++ -I. \
    --enable=warning,style,performance,portability \
    --suppress=missingIncludeSystem --suppress=variableScope \
    --suppress=constVariable:arrays/occurrences.cpp --suppress=cstyleCast \
    --suppress=memleak:intro/hello_heap.cpp \
    --inline-suppr --error-exitcode=1 \
    "${sources[@]}" common/*.h; then
    status=1
fi
# In the self-check, besides:
# - useStlAlgorithm: a plain loop over a few entries reads as well as the
#   algorithm it could be.
# - noExplicitConstructor in cases/case.h: a row writes a file's
#   content as a plain string, which an Entry is made from.
# - shadowFunction in checker/class_mode.cpp: one check's folder is `work`
#   there as in the rest of the checker, beside the pool's function work().
# - __SANITIZE_ADDRESS__ is left undefined: the sanitizer build's change of
#   a limit is not the code that students run.
echo "== cppcheck: the self-check"
if ! cppcheck --quiet --std=c++20 --language=c++ -I. -Ichecker \
    --enable=warning,style,performance,portability -U__SANITIZE_ADDRESS__ \
    --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
    --suppress=noExplicitConstructor:cases/case.h \
    --suppress=shadowFunction:checker/class_mode.cpp \
    --inline-suppr --error-exitcode=1 \
    "${checker_sources[@]}"; then
    status=1
fi
[ $status = 0 ] && echo "static analysis: clean"
exit $status
