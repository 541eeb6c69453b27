#!/usr/bin/env bash
# Runs a command as an unprivileged user: as root through setpriv as nobody
# (the checker run by a normal user has no root's shortcuts), otherwise as
# it is. Exit status 77 (skipped) when nobody cannot reach the command.
set -euo pipefail
if [ "$(id -u)" != 0 ]; then
    exec "$@"
fi
as_nobody=(setpriv --reuid 65534 --regid 65534 --clear-groups env HOME=/nonexistent)
if ! "${as_nobody[@]}" test -x "$1"; then
    echo "nobody cannot run $1 (a folder on its path is closed to others)"
    exit 77
fi
exec "${as_nobody[@]}" "$@"
