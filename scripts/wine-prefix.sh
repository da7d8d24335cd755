#!/usr/bin/env bash
# wine-prefix.sh start|stop PREFIX
# Starts Wine's server for the prefix PREFIX, making the prefix if need be, and
# keeps it running until stop. The Windows tests then all use that one server:
# none of them starts one that would outlive it and hold the output pipes the
# test runner waits on. Every Wine process here gets files, never pipes.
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
    ;;
stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
