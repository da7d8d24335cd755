#!/usr/bin/env bash
# wine-prefix.sh start PREFIX DESKTOP_HOLDER | stop PREFIX
# Starts Wine's server for the prefix PREFIX, making the prefix if need be, and
# the program DESKTOP_HOLDER, which starts Wine's desktop and keeps it in use;
# both run until stop. The Windows tests then all use that one server and that
# one desktop: none of them starts a process that would outlive it and hold the
# output pipes the test runner waits on. Every Wine process here gets files,
# never pipes.
set -euo pipefail
# Wine's menu builder would write desktop entries into the user's home, and
# its .NET and HTML engines are not needed.
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
case $1 in
start)
    mkdir -p "$WINEPREFIX"
    # Fails, harmlessly, when the server already runs.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wineboot -i </dev/null >"$WINEPREFIX.log" 2>&1
    wine "$3" </dev/null >/dev/null 2>&1 &
    ;;
stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: $0 start PREFIX DESKTOP_HOLDER | stop PREFIX" >&2
    exit 2
    ;;
esac
