#!/usr/bin/env bash
# Runs clang-tidy (with the checks of .clang-tidy) and cppcheck over every
# program and the shared headers. Prints what they find and exits 1 if
# either finds anything.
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
[ $status = 0 ] && echo "static analysis: clean"
exit $status
