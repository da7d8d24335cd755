#!/usr/bin/env bash
# wine-prefix.sh start PREFIX [DESKTOP_HOLDER] | run PREFIX PROGRAM [ARG...] | stop PREFIX
# Starts Wine's server for the prefix PREFIX, making the prefix if need be, and
# the program DESKTOP_HOLDER, if given, which starts Wine's desktop and keeps it
# in use; both run until stop. The Windows tests then all use that one server
# and that one desktop: none of them starts a process that would outlive it and
# hold the output pipes the test runner waits on. Every Wine process here gets
# files, never pipes. run runs a Windows program in the prefix, as the tests
# and benchmarks run theirs.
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
    if [[ -n ${3:-} ]]; then
        wine "$3" </dev/null >/dev/null 2>&1 &
    fi
    ;;
run)
    # Wine's WinHTTP takes a proxy from the environment: the servers of the
    # tests and benchmarks are on loopback, and a test that means a proxy sets
    # one itself.
    unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
    shift 2
    exec wine "$@"
    ;;
stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: $0 start PREFIX [DESKTOP_HOLDER] | run PREFIX PROGRAM [ARG...] | stop PREFIX" >&2
    exit 2
    ;;
esac
