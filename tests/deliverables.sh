#!/usr/bin/env bash
# Every one of the course's 34 programs is built.
# Arguments: the folder of the built programs, then the file suffix of the
# target (".exe" for the Windows programs; none for Linux).
set -uo pipefail
dir=$1
suffix=${2:-}

programs=(
    roster_store roster_patch roster_plain alphabet_fill content_echo line_store
    member_checkout letter_grade sign_check
    month_grid star_rhombus class_scan digit_cubes running_product divisor_probe triangle_total
    rabbit_series score_bands occurrences flip_list grid_row_totals mean_of_list
    token_tally extremes mirror_word
    arith_menu text_copy_cmp longest_fruit bubble_order walk_sum address_demo
    route_demo hello_heap quiet_trace
)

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
