#!/usr/bin/env bash
# Puts Debian's Chromium into a folder of its own for the browser tests:
#
#   unpack_chromium.sh FOLDER
#
# leaves FOLDER/usr/lib/chromium/chromium. Debian 12's chromium package
# needs x11-utils, which the luit package (for ./run) breaks, so the two
# cannot be installed together: Chromium's packages are unpacked instead,
# and only the libraries that it needs are installed (as root). Nothing is
# done when the folder already holds this version.
set -euo pipefail
# shellcheck source=../tools/installed.sh
. "$(dirname "$0")/../tools/installed.sh"
folder=$1
packages=(chromium chromium-common)
version=$(apt-cache policy chromium | sed -n 's/^ *Candidate: //p')
if { [ -z "$version" ] || [ "$version" = "(none)" ]; } && [ "$(id -u)" = 0 ]; then
    apt-get update -q > /dev/null
    version=$(apt-cache policy chromium | sed -n 's/^ *Candidate: //p')
fi
if [ -z "$version" ] || [ "$version" = "(none)" ]; then
    echo "unpack_chromium: apt knows no chromium package (run apt-get update)" >&2
    exit 1
fi
if [ -x "$folder/usr/lib/chromium/chromium" ] && [ "$(cat "$folder/version" 2> /dev/null)" = "$version" ]; then
    exit 0
fi

# Its libraries: the first choice of every dependency, but for the two
# packages left out.
libraries=$(apt-cache show --no-all-versions "${packages[@]}" | sed -n 's/^Depends: //p' |
    tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/ //g' | grep -v -x -e chromium-common -e x11-utils |
    sort -u)
missing=()
for library in $libraries; do
    installed "$library" || missing+=("$library")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "unpack_chromium: Chromium needs these Debian packages: ${missing[*]}" >&2
        exit 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
# apt's download user must be able to write there
[ "$(id -u)" = 0 ] && { chown _apt "$download" 2> /dev/null || true; }
(cd "$download" && apt-get download -q "${packages[@]}")
rm -rf "$folder"
mkdir -p "$folder"
for deb in "$download"/*.deb; do
    dpkg-deb -x "$deb" "$folder"
done
echo "$version" > "$folder/version"
"$folder/usr/lib/chromium/chromium" --version
