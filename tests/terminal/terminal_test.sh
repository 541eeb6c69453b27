#!/usr/bin/env bash
# Drives ./run in a real terminal (a detached tmux session on a UTF-8 locale)
# the way a student types: the Chinese prompts show as Chinese, Backspace
# and the arrow keys edit whole characters before the line is converted to
# GBK, the shell sees the program's exit status, and Ctrl+C at a prompt
# leaves a clean shell prompt and the terminal settings as they were.
#
# terminal_test.sh SOURCE_DIR [ROUNDS]            the native programs
# terminal_test.sh SOURCE_DIR [ROUNDS] --windows  ./run --windows under Wine
#
# Every round runs all cases again, to show that the terminal chain starts
# reliably under load. A copy of the project is used, so the worktree's own
# build folders are left alone.
set -uo pipefail
source_dir=$1
rounds=${2:-1}
mode=${3:-native}

for tool in tmux luit rlwrap; do
    command -v "$tool" > /dev/null || {
        echo "missing $tool (Debian package $tool)" >&2
        exit 1
    }
done

work=$(mktemp -d)
socket=$work/tmux.socket
cleanup() {
    tmux -S "$socket" kill-server 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/project" "$work/play" "$work/home"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/project" -xf -
run=$work/project/run

failures=0
fail() {
    echo "FAIL: $*" >&2
    echo "--- the terminal shows:" >&2
    screen >&2
    echo "---" >&2
    failures=$((failures + 1))
}

# The screen as lines of text, without the blanks after the last character.
screen() {
    tmux -S "$socket" capture-pane -p -J -t case | sed 's/ *$//'
}

type_text() {
    tmux -S "$socket" send-keys -t case -l -- "$1"
}

press() {
    tmux -S "$socket" send-keys -t case "$@"
}

# Waits until a whole line of the screen matches the extended regular
# expression; a busy machine gets time, a hung one a clear failure.
wait_line() { # regex [seconds]
    local deadline=$((SECONDS + ${2:-30}))
    until screen | grep -qE -- "^$1\$"; do
        if [ $SECONDS -ge $deadline ]; then
            fail "no line matching /^$1\$/ within ${2:-30} s"
            return 1
        fi
        sleep 0.1
    done
}

# Types a command line after a cleared screen, in an empty folder. The
# shell says when it is done: "end N status=S" with the command's status
# (unless the case asks for the bare command, to see what follows it).
case_number=0
start_case() { # command [bare]
    case_number=$((case_number + 1))
    local report="; echo \"end $case_number status=\$?\""
    [ "${2-}" = bare ] && report=
    press C-l
    type_text "clear; cd '$work/play' && rm -f -- * && $1$report"
    press Enter
}
end_case() { # expected status
    wait_line "end $case_number status=[0-9]+" 60 || return 1
    screen | grep -qx "end $case_number status=$1" ||
        fail "case $case_number: exit status is not $1"
}

expect_line() { # exact line
    screen | grep -qxF -- "$1" || fail "case $case_number: no line \"$1\""
}

tmux -S "$socket" -f /dev/null new-session -d -s case -x 120 -y 40 \
    env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin TERM=screen \
    LANG=C.UTF-8 WINEPREFIX="${WINEPREFIX:-$source_dir/build/wineprefix}" \
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" PS1='$ ' \
    bash --norc --noprofile -i
wait_line '\$' 10 || exit 1
type_text "stty -g > '$work/stty.before'"
press Enter

native_round() {
    # A Backspace after 金 removes the whole character, so the program reads
    # 银卡: 1000 at 90% is 900, at least 500, less 60.
    start_case "'$run' member_checkout"
    wait_line '请输入会员等级（普通/银卡/金卡）：' 120 || return
    type_text 银金
    press BSpace
    type_text 卡
    press Enter
    wait_line '请输入消费金额（元）：' || return
    type_text 1000
    press Enter
    wait_line '是否购买特价商品（y/n）：' || return
    type_text n
    press Enter
    end_case 0
    expect_line '请输入会员等级（普通/银卡/金卡）：银卡'
    expect_line '实际支付金额：840.00元'

    # The arrow keys move over whole characters and send no escape bytes:
    # 卡, Left, 金 is 金卡; 1200 at 80% is 960, at least 500, less 60.
    start_case "'$run' member_checkout"
    wait_line '请输入会员等级（普通/银卡/金卡）：' || return
    type_text 卡
    press Left
    type_text 金
    press Enter
    wait_line '请输入消费金额（元）：' || return
    type_text 1200
    press Enter
    wait_line '是否购买特价商品（y/n）：' || return
    type_text n
    press Enter
    end_case 0
    expect_line '实际支付金额：900.00元'

    # 你好 is C4 E3 BA C3 in GBK; reversed byte by byte, C3 BA E3 C4 is 煤隳.
    start_case "'$run' mirror_word"
    wait_line '请输入一个字符串：' || return
    type_text 你好
    press Enter
    end_case 0
    expect_line '反转后的字符串：煤隳'

    # No test1.txt in the folder: the message, and status 1 in the shell.
    start_case "'$run' content_echo"
    end_case 1
    expect_line '无法打开文件！'

    # Ctrl+C in the middle of typing: the shell prompt comes back on the
    # next line, with the status of an interrupted program and the terminal
    # settings of before.
    start_case "'$run' month_grid" bare
    wait_line '请输入年份和月份（用空格分隔）：' || return
    type_text 2024
    wait_line '请输入年份和月份（用空格分隔）：2024' || return
    press C-c
    wait_line '\$' || return
    if ! screen | grep -A1 -xF '请输入年份和月份（用空格分隔）：2024' | tail -n 1 | grep -qx '\$'; then
        fail "case $case_number: the shell prompt is not on the line after the interrupted one"
    fi
    type_text "echo \"end $case_number status=\$?\"; stty -g | cmp -s - '$work/stty.before' && echo same terminal"
    press Enter
    end_case 130
    expect_line 'same terminal'
}

# Wine's own console would show GBK bytes as Latin-1; ./run --windows
# converts the output for the terminal. Input comes from a pipe.
windows_round() {
    start_case "echo 2024 2 | '$run' --windows month_grid"
    end_case 0
    expect_line '请输入年份和月份（用空格分隔）：  日  一  二  三  四  五  六'
    expect_line '  25  26  27  28  29'
    start_case "'$run' --windows content_echo < /dev/null"
    end_case 1
    expect_line '无法打开文件！'
}

# A terminal that cannot show the texts this way gets one line that says
# so, and no program run that would show mojibake.
environment_cases() {
    start_case "LANG=C '$run' month_grid"
    end_case 3
    [ "$(screen | grep -c .)" = 3 ] || fail "case $case_number: more than one line of message"
    screen | grep -q '^这个终端的字符集是 ANSI_X3.4-1968，显示不了 GBK 中文' ||
        fail "case $case_number: no message about the character set"

    local shim=$work/path-without-luit
    mkdir -p "$shim"
    ln -sf /usr/bin/* "$shim/"
    [ -n "$(ls /usr/local/bin)" ] && ln -sf /usr/local/bin/* "$shim/"
    rm -f "$shim/luit"
    start_case "PATH='$shim' '$run' month_grid"
    end_case 3
    screen | grep -q 'luit（Debian 软件包 / package: luit）' ||
        fail "case $case_number: luit is not named with its package"

    # A luit that crashes at its start, before the program runs, is started
    # again: the student sees only the program.
    local crashing=$work/crashing-luit
    mkdir -p "$crashing"
    printf '#!/bin/sh\n[ -e "$0.crashed" ] || { : > "$0.crashed"; kill -SEGV $$; }\nexec %s "$@"\n' \
        "$(command -v luit)" > "$crashing/luit"
    chmod +x "$crashing/luit"
    start_case "PATH='$crashing':\$PATH '$run' mirror_word"
    wait_line '请输入一个字符串：' || return
    type_text abc
    press Enter
    end_case 0
    expect_line '反转后的字符串：cba'
    [ -e "$crashing/luit.crashed" ] || fail "case $case_number: the crashing luit did not run"
    [ "$(screen | grep -c .)" = 4 ] || fail "case $case_number: more on the screen than the program's lines"
}

[ "$mode" = --windows ] || environment_cases
for ((round = 1; round <= rounds; round++)); do
    before=$failures
    if [ "$mode" = --windows ]; then
        windows_round
    else
        native_round
    fi
    echo "round $round: $((failures - before)) failures"
done
[ $failures -eq 0 ] || exit 1
echo "the terminal cases passed in $rounds rounds"
