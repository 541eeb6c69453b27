#!/usr/bin/env bash
# The class check run again after one student's fix: only that program is
# checked again, the others come from the cache with the same rows; --fresh
# checks everything; a cache folder inside the class folder is not used.
#   class_cache.sh SELFCHECK PROJECT_DIR
set -uo pipefail
selfcheck=$1 root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
unset SELFCHECK_NO_CACHE
export XDG_CACHE_HOME=$work/cache LANG=C.UTF-8
failed=0
fail() {
    echo "$*"
    failed=1
}
class=$work/class
for student in 张三 李四; do
    mkdir -p "$class/$student"
    cp "$root/intro/quiet_trace.cpp" "$root/branching/sign_check.cpp" "$class/$student/"
done
check() { # what the first line must say, options...
    "$selfcheck" --class "$class" --out "$work/out" "${@:2}" > "$work/terminal.txt" 2>&1 ||
        fail "exit status $?: $(cat "$work/terminal.txt")"
    grep -qF "$1" "$work/terminal.txt" || fail "not '$1': $(head -1 "$work/terminal.txt")"
}
check '2 名学生，4 个程序，'
cp "$work/out/class-report.csv" "$work/first.csv"
check '2 名学生，0 个程序，1 个并行任务（另有 4 个程序没有改动，结果来自缓存'
cmp -s "$work/first.csv" "$work/out/class-report.csv" ||
    fail "the cached report differs: $(diff "$work/first.csv" "$work/out/class-report.csv")"
# An entry unused for 40 days is removed when a class check starts, and
# that program is checked again (both students' copies: their sources are
# the same, so are their keys); an entry read is kept as used now, and what
# else the folder holds stays.
entries=$work/cache/selfcheck/class
[ "$(ls "$entries" | grep -cE '^[0-9a-f]{64}$')" = 2 ] || fail "entries: $(ls "$entries")"
stale=$(ls "$entries" | head -1)
touch -d '40 days ago' "$entries/$stale"
touch -d '1 hour ago' "$entries/$(ls "$entries" | sed -n 2p)"
touch -d '40 days ago' "$entries/notes.txt"
check '2 名学生，2 个程序，'
grep -qF '另有 2 个程序没有改动，结果来自缓存' "$work/terminal.txt" ||
    fail "not 2 from the cache: $(head -1 "$work/terminal.txt")"
[ -e "$entries/notes.txt" ] || fail "a file that is no entry was removed"
[ -z "$(find "$entries" -name '[0-9a-f]*' -mmin +5)" ] ||
    fail "entries not kept as used: $(find "$entries" -mmin +5)"
# 李四's sign_check now calls 0 positive: 3 of its 12 basic cases fail.
sed -i 's/if (num > 0)/if (num >= 0)/' "$class/李四/sign_check.cpp"
check '2 名学生，1 个程序，1 个并行任务（另有 3 个程序没有改动'
grep -q '^李四,sign_check,9,12,' "$work/out/class-report.csv" ||
    fail "李四's new row: $(grep '^李四,sign_check' "$work/out/class-report.csv")"
check '2 名学生，4 个程序，' --fresh
# The cache is never kept in the class folder.
XDG_CACHE_HOME=$class/cache check '2 名学生，4 个程序，'
XDG_CACHE_HOME=$class/cache check '2 名学生，4 个程序，'
[ ! -e "$class/cache" ] || fail "a cache was made in the class folder"
exit $failed
