#!/usr/bin/env bash
# The class check of a made-up class whose results are known: the course's
# own sources, the self-check's typical wrong versions, hostile programs and
# a few students' files of this folder, under names in UTF-8 and in GBK and
# names a spreadsheet or a page could misread. The CSV must be exactly the
# expected one; the page is opened in a headless Chromium, which must show
# the grid, the failing session behind a clicked cell, escaped, and a
# screenshot that is not blank.
#   class_test.sh SELFCHECK PROJECT_DIR
set -uo pipefail
selfcheck=$1 root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
class=$work/class
here=$root/tests/classmode/students
hostile=$root/tests/sandbox/hostile
wrong=$root/tests/selfcheck/wrong
gbk_name=$(printf '王二' | iconv -f UTF-8 -t GBK)

add() { # student file-in-class source
    mkdir -p "$class/$1"
    cp "$3" "$class/$1/$2"
}
add '-12,李' quiet_trace.cpp "$root/intro/quiet_trace.cpp"
add '<b>赵&三<b>' quiet_trace.c "$here/quiet_trace.c"
add '<b>赵&三<b>' sign_check.cpp "$here/sign_check_broken.cpp"
add '=SUM(A1)' quiet_trace.cpp "$hostile/fork_bomb.cpp"
add '=SUM(A1)' hello_heap.cpp "$hostile/endless_allocation.cpp"
add '=SUM(A1)' route_demo.cpp "$hostile/huge_file.cpp"
add "$gbk_name" flip_list.cpp "$wrong/trailing-space/flip_list.cpp"
add "$gbk_name" route_demo.cpp "$here/route_demo_markup.cpp"
add '陈一' flip_list.cpp "$root/arrays/flip_list.cpp"
add '陈一' quiet_trace.cpp "$root/intro/quiet_trace.cpp"
add '陈一' notes.txt "$here/quiet_trace.c"
add '陈一' hello_heap.exe "$here/quiet_trace.c"
# A version that prints without end: its cell's detail stays small.
mkdir -p "$class/runaway"
cat > "$class/runaway/quiet_trace.cpp" << 'EOF'
#include <stdio.h>
int main()
{
    for (;;)
        printf("x = %d, still tracing the value of x in a loop that never ends\n", 2025);
}
EOF
mkdir "$work/out"
failed=0

"$selfcheck" --class "$class" --out "$work/out" > "$work/terminal.txt"
status=$?
if [ $status != 0 ]; then
    echo "exit status $status"
    cat "$work/terminal.txt"
    exit 1
fi
if ! grep -q '已完成 6/6 名学生' "$work/terminal.txt"; then
    echo "no progress line for the last student:"
    cat "$work/terminal.txt"
    failed=1
fi

# Folder names sort by their bytes (GBK's 王 before UTF-8's 陈); the
# assignment is every program someone handed in, in the course's order, and
# each student has a row for each (missing when not handed in, hello_heap.exe
# is skipped on Linux); a build error ran no case and scores 0; the causes
# are those of the failed cases; a program scores the share of its basic
# cases passed, out of 100.
{
    printf '\xEF\xBB\xBF'
    printf '%s\r\n' \
        'student,program,basic_passed,basic_total,robust_passed,robust_total,verdict,causes,robust_causes,score,file' \
        "\"'-12,李\",sign_check,0,0,0,0,missing,,,0," \
        "\"'-12,李\",flip_list,0,0,0,0,missing,,,0," \
        "\"'-12,李\",route_demo,0,0,0,0,missing,,,0," \
        "\"'-12,李\",hello_heap,0,0,0,0,missing,,,0," \
        "\"'-12,李\",quiet_trace,2,2,0,0,pass,,,100,quiet_trace.cpp" \
        '<b>赵&三<b>,sign_check,0,0,0,0,build-error,,,0,sign_check.cpp' \
        '<b>赵&三<b>,flip_list,0,0,0,0,missing,,,0,' \
        '<b>赵&三<b>,route_demo,0,0,0,0,missing,,,0,' \
        '<b>赵&三<b>,hello_heap,0,0,0,0,missing,,,0,' \
        '<b>赵&三<b>,quiet_trace,2,2,0,0,pass,,,100,quiet_trace.c' \
        "'=SUM(A1),sign_check,0,0,0,0,missing,,,0," \
        "'=SUM(A1),flip_list,0,0,0,0,missing,,,0," \
        "'=SUM(A1),route_demo,0,2,0,0,fail,file-limit,,0,route_demo.cpp" \
        "'=SUM(A1),hello_heap,0,2,0,0,fail,memory-limit,,0,hello_heap.cpp" \
        "'=SUM(A1),quiet_trace,0,2,0,0,fail,process-limit,,0,quiet_trace.cpp" \
        'runaway,sign_check,0,0,0,0,missing,,,0,' \
        'runaway,flip_list,0,0,0,0,missing,,,0,' \
        'runaway,route_demo,0,0,0,0,missing,,,0,' \
        'runaway,hello_heap,0,0,0,0,missing,,,0,' \
        'runaway,quiet_trace,0,2,0,0,fail,output-limit,,0,quiet_trace.cpp' \
        '王二,sign_check,0,0,0,0,missing,,,0,' \
        '王二,flip_list,0,1,0,0,fail,trailing-space,,0,flip_list.cpp' \
        '王二,route_demo,0,2,0,0,fail,output,,0,route_demo.cpp' \
        '王二,hello_heap,0,0,0,0,missing,,,0,' \
        '王二,quiet_trace,0,0,0,0,missing,,,0,' \
        '陈一,sign_check,0,0,0,0,missing,,,0,' \
        '陈一,flip_list,1,1,0,0,pass,,,100,flip_list.cpp' \
        '陈一,route_demo,0,0,0,0,missing,,,0,' \
        '陈一,hello_heap,0,0,0,0,missing,,,0,' \
        '陈一,quiet_trace,2,2,0,0,pass,,,100,quiet_trace.cpp'
} > "$work/expected.csv"
if ! cmp -s "$work/expected.csv" "$work/out/class-report.csv"; then
    echo "class-report.csv differs from the expected:"
    diff "$work/expected.csv" "$work/out/class-report.csv"
    failed=1
fi

page=$work/out/class-report.html
# Nothing of the page comes from elsewhere.
if grep -qiE '(src|href)=|https?:|@import|url\(' "$page"; then
    echo "the page refers to something outside itself:"
    grep -oiE '.{0,40}((src|href)=|https?:|@import|url\().{0,40}' "$page"
    failed=1
fi
for listed in '陈一：notes.txt（不是本课程的例子）' '陈一：hello_heap.exe（Windows 程序，在这里跳过）'; do
    if ! grep -qF "$listed" "$page"; then
        echo "the page does not list: $listed"
        failed=1
    fi
done
missing=$(grep -F '<li>王二：' "$page")
if [ "$missing" != '<li>王二：sign_check hello_heap quiet_trace</li>' ]; then
    echo "王二's missing programs: $missing"
    failed=1
fi

browser=$(command -v chromium || true)
[ -z "$browser" ] && [ -x "$root/build/chromium/usr/lib/chromium/chromium" ] &&
    browser=$root/build/chromium/usr/lib/chromium/chromium
if [ -z "$browser" ]; then
    echo "no Chromium (./check unpacks it into build/chromium): the page was not opened"
    exit $((failed ? 1 : 77))
fi
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync)
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
open_page() { # url output-option...
    local profile
    profile=$(mktemp -d -p "$work")
    timeout 120 "$browser" "${flags[@]}" --user-data-dir="$profile" "${@:2}" "$1" 2> /dev/null
}

dom=$(open_page "file://$page" --dump-dom)
if ! grep -q 'data-ready="yes"' <<< "$dom"; then
    echo "the page's script did not run:"
    head -c 3000 <<< "$dom"
    exit 1
fi
# The grid: one coloured cell per program found, with the basic cases
# passed, and the totals per student and per program.
cells=$(grep -oE '<td class="cell [a-z-]+( selected)?" data-detail="detail-[0-9]+" title="[^"]*">[^<]*</td>' <<< "$dom")
check_cell() { # title class text
    if ! grep -qF "class=\"cell $2\" data-detail=" <<< "$(grep -F "title=\"$1\">$3</td>" <<< "$cells")"; then
        echo "no $2 cell '$3' for $1"
        failed=1
    fi
}
check_cell '陈一 quiet_trace' pass '2/2'
check_cell '王二 flip_list' fail '0/1'
check_cell '&lt;b&gt;赵&amp;三&lt;b&gt; sign_check' build-error '编译失败'
check_cell '=SUM(A1) hello_heap' fail '0/2'
if [ "$(wc -l <<< "$cells")" != 11 ]; then
    echo "$(wc -l <<< "$cells") cells of programs found, expected 11"
    failed=1
fi
student_total=$(grep -oE '<th class="student">陈一</th>.*' <<< "$dom" | grep -oE '<td class="total">[0-9]+/[0-9]+</td>' | head -1)
if [ "$student_total" != '<td class="total">2/5</td>' ]; then
    echo "陈一's total: '$student_total'"
    failed=1
fi
footer=$(grep -oE '<tfoot>.*</tfoot>' <<< "$(tr -d '\n' <<< "$dom")" | grep -oE '[0-9]+/[0-9]+' | tr '\n' ' ')
# The footer follows the assignment's order of programs; quiet_trace (found
# 5 times, passed 3) must be among them.
if ! grep -q '3/5' <<< "$footer"; then
    echo "the programs' totals: $footer"
    failed=1
fi

# A click on 王二's route_demo shows its session, the student's markup as text.
id=$(grep -F 'title="王二 route_demo"' <<< "$cells" | grep -oE 'detail-[0-9]+')
clicked=$(open_page "file://$page#$id" --dump-dom)
section=$(tr -d '\n' <<< "$clicked" | grep -oE "<section class=\"detail\" id=\"$id\">.*" | sed 's#</section>.*##')
for shown in '&lt;script&gt;document.title = \x27run\x27;&lt;/script&gt;&lt;b&gt;&amp;amp;&lt;/b&gt;' \
    '输出不同（output）' '期望的输出：' '实际的输出：' '从A到B的最短距离：10米'; do
    if ! grep -qF "$(printf "$shown")" <<< "$section"; then
        echo "the clicked cell does not show: $shown"
        failed=1
    fi
done
if [ "$(grep -o '<section class="detail" id="detail-[0-9]*">' <<< "$clicked" | wc -l)" != 1 ]; then
    echo "more than the clicked cell's details are shown"
    failed=1
fi
if [ "$(grep -o '<script' <<< "$clicked" | wc -l)" != 1 ] || grep -q '<title>run' <<< "$clicked"; then
    echo "a student's markup became part of the page"
    failed=1
fi
# The summary by cause: each cause once, with its students (a link to their
# cell) and its explanation; the programs with how many passed.
# (The page puts each row on a line of its own.)
summary=$(sed -n '/<section id="summary">/,/<\/section>/p' <<< "$dom")
row() { sed -n "/<tr class=\"cause\" data-cause=\"$1\">/,/<\/tr>/p" <<< "$summary"; }
for cause in trailing-space output-limit build-error memory-limit; do
    [ "$(grep -o "data-cause=\"$cause\"" <<< "$summary" | wc -l)" = 1 ] || { echo "cause $cause not once"; failed=1; }
done
trailing=$(row trailing-space)
for shown in '<td class="count">1</td>' '王二（<span class="jump" data-detail="detail-' '>flip_list</span>）' \
    '原因：' '改法：'; do
    grep -qF "$shown" <<< "$trailing" || { echo "the trailing-space row lacks $shown: $trailing"; failed=1; }
done
grep -qF '<td class="count">1</td>' <<< "$(row build-error)" || { echo "build-error: $(row build-error)"; failed=1; }
grep -qE '<tr data-program="quiet_trace"><th>quiet_trace</th><td class="passed">3</td><td>5</td><td>1</td>' <<< "$summary" ||
    { echo "quiet_trace's line in the summary: $summary"; failed=1; }
# A click on the runaway's cell: quick, and its detail a few kB of its
# endless output.
id=$(grep -F 'title="runaway quiet_trace"' <<< "$cells" | grep -oE 'detail-[0-9]+')
start=$(date +%s%N)
runaway=$(open_page "file://$page#$id" --dump-dom | tr -d '\n' | grep -oE "<section class=\"detail\" id=\"$id\">.*" | sed 's#</section>.*##')
took=$((($(date +%s%N) - start) / 1000000))
if ! grep -qF '输出太多（output-limit）' <<< "$runaway" || [ "${#runaway}" -gt 70000 ] || [ $took -gt 20000 ]; then
    echo "the runaway's detail: ${#runaway} characters, $took ms: ${runaway:0:2000}"
    failed=1
fi
[ "$(stat -c %s "$page")" -lt 1000000 ] || { echo "the page has $(stat -c %s "$page") bytes"; failed=1; }

# The build error's compiler message.
id=$(grep -F 'title="&lt;b&gt;赵&amp;三&lt;b&gt; sign_check"' <<< "$cells" | grep -oE 'detail-[0-9]+')
built=$(open_page "file://$page#$id" --dump-dom | tr -d '\n' | grep -oE "<section class=\"detail\" id=\"$id\">.*" | sed 's#</section>.*##')
if ! grep -q '编译失败，编译器的信息如下：.*<pre class="build">.*sign_check.cpp:.*error' <<< "$built"; then
    echo "the build error's details: $built"
    failed=1
fi

# A screenshot of the page holds far more than one of an empty page.
open_page "file://$page" --screenshot="$work/page.png" --window-size=1400,900 > /dev/null
open_page "about:blank" --screenshot="$work/blank.png" --window-size=1400,900 > /dev/null
page_size=$(stat -c %s "$work/page.png" 2> /dev/null || echo 0)
blank_size=$(stat -c %s "$work/blank.png" 2> /dev/null || echo 0)
if [ "$blank_size" = 0 ] || [ "$page_size" -lt $((blank_size * 5)) ]; then
    echo "the screenshot looks blank: $page_size bytes, an empty page $blank_size"
    failed=1
fi
exit $failed
