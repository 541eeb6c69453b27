#!/usr/bin/env bash
# Every relative link of the front page (README.md), of docs/*.md and of the
# folders' own README.md files leads to a file or folder of the project, and
# a link to a section of a Markdown file (FILE.md#section, or #section for
# the same page) to one of its headings, named as GitHub names them: the
# heading's text in lower case, ASCII punctuation left out, each space a
# hyphen, "-1", "-2", ... after a repeated one. Links inside code are text,
# not links. Arguments: the source folder.
set -uo pipefail
export LC_ALL=C
cd "$1" || exit 1

# The lines of a Markdown file outside fenced code blocks, each as
# "NUMBER<TAB>TEXT".
prose() { # file
    awk '/^ *(```|~~~)/ { fenced = !fenced; next } !fenced { print NR "\t" $0 }' "$1"
}

# The links of a file, each as "NUMBER<TAB>TARGET": inline links and images,
# [text](target "title"), and reference definitions, [name]: target.
links_of() { # file
    prose "$1" | awk -F '\t' '{
        line = $2
        gsub(/`[^`]*`/, "", line)
        if (match(line, /^ *\[[^]]*\]: */)) {
            target = substr(line, RLENGTH + 1)
            sub(/ .*/, "", target)
            print $1 "\t" target
            next
        }
        while (match(line, /\]\([^)]*\)/)) {
            target = substr(line, RSTART + 2, RLENGTH - 3)
            sub(/^ */, "", target)
            sub(/ .*/, "", target)
            sub(/^</, "", target)
            sub(/>$/, "", target)
            print $1 "\t" target
            line = substr(line, RSTART + RLENGTH)
        }
    }'
}

# The section names of a Markdown file, one a line.
anchors_of() { # file
    prose "$1" | cut -f 2- | sed -n -E 's/^ {0,3}#{1,6} +//p' | sed -E \
        -e 's/ +#+ *$//' \
        -e 's/!?\[([^]]*)\]\([^)]*\)/\1/g' \
        -e 's/[][!"#$%&'"'"'()*+,./:;<=>?@\\^`{|}~]//g' |
        tr 'A-Z ' 'a-z-' |
        awk '{ n = seen[$0]++; print (n ? $0 "-" n : $0) }'
}

files=(README.md docs/*.md */README.md)
failed=0
checked=0
pages=0
for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    pages=$((pages + 1))
    dir=$(dirname "$file")
    while IFS=$'\t' read -r line target; do
        case $target in
            '' | [a-zA-Z]*:*) continue ;; # empty, or a URL with its scheme
        esac
        checked=$((checked + 1))
        path=${target%%#*}
        anchor=
        [[ $target == *'#'* ]] && anchor=${target#*#}
        if [ -z "$path" ]; then
            resolved=$file
        else
            # Percent-escapes, as in docs/a%20b.md.
            resolved=$dir/$(printf '%b' "${path//%/\\x}")
        fi
        if [ ! -e "$resolved" ]; then
            echo "$file:$line: the link $target leads to no file ($resolved)"
            failed=1
        elif [ -n "$anchor" ] && [[ $resolved == *.md ]] &&
            ! anchors_of "$resolved" | grep -qxF -- "$anchor"; then
            echo "$file:$line: the link $target: $resolved has no section #$anchor"
            failed=1
        fi
    done < <(links_of "$file")
done
[ $failed = 0 ] && echo "$checked relative links of $pages Markdown files lead to their files"
exit $failed
