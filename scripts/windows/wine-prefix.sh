#!/usr/bin/env bash
# scripts/windows/wine-prefix.sh start PREFIX [DESKTOP_HOLDER] | run PREFIX PROGRAM [ARG...] | stop PREFIX
# Starts Wine's server and display for the prefix PREFIX, making the prefix if
# need be, and the program DESKTOP_HOLDER, if given, which starts Wine's
# desktop and keeps it in use; all run until stop. The Windows tests then all
# use that one server and that one desktop: none of them starts a process that
# would outlive it and hold the output pipes the test runner waits on. Every
# Wine process here gets files, never pipes. run runs a Windows program in the
# prefix, as the tests and benchmarks run theirs.
set -euo pipefail
usage() {
    echo "usage: $0 start PREFIX [DESKTOP_HOLDER] | run PREFIX PROGRAM [ARG...] | stop PREFIX" >&2
    exit 2
}
case ${1:-}:$# in
start:[23] | stop:2) ;;
run:*) (($# >= 3)) || usage ;;
*) usage ;;
esac
source "$(dirname "$0")/wine-environment.sh" "$2"
# Wine draws its windows on an X display: a private, headless one (Xvfb) that
# start makes and stop ends, so that nothing opens on the user's screen.
display_file=$WINEPREFIX/display
xvfb_pid_file=$WINEPREFIX/xvfb.pid
use_display() {
    if [[ -s $display_file ]]; then
        export DISPLAY=:$(<"$display_file")
    else
        unset DISPLAY
    fi
}
case $1 in
start)
    mkdir -p "$WINEPREFIX"
    if ! { [[ -s $xvfb_pid_file ]] && kill -0 "$(<"$xvfb_pid_file")" 2>/dev/null; }; then
        rm -f "$display_file"
        # Xvfb picks a free display and writes its number once it is ready.
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" \
            </dev/null >/dev/null 2>&1 &
        echo $! >"$xvfb_pid_file"
        for ((tries = 0; tries < 100; ++tries)); do
            [[ -s $display_file ]] && break
            sleep 0.1
        done
        [[ -s $display_file ]] || { echo "wine-prefix.sh: Xvfb did not start" >&2; exit 1; }
    fi
    use_display
    # Fails, harmlessly, when the server already runs.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wineboot -i </dev/null >"$WINEPREFIX.log" 2>&1
    # Xvfb has no window manager: Wine would wait for one, two seconds at each
    # window that closes, unless it manages its windows itself.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >>"$WINEPREFIX.log" 2>&1
    if [[ -n ${3:-} ]]; then
        ready=$WINEPREFIX/desktop-ready
        rm -f "$ready"
        wine "$3" "Z:$ready" </dev/null >/dev/null 2>&1 &
        for ((tries = 0; tries < 300; ++tries)); do
            [[ -f $ready ]] && break
            sleep 0.1
        done
        [[ -f $ready ]] || { echo "wine-prefix.sh: Wine's desktop did not start" >&2; exit 1; }
    fi
    ;;
run)
    # Wine's WinHTTP takes a proxy from the environment: the servers of the
    # tests and benchmarks are on loopback, and a test that means a proxy sets
    # one itself.
    unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
    use_display
    shift 2
    exec wine "$@"
    ;;
stop)
    # Waits for the server's end: a server still going would be reused by the
    # next start, and then end under it.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    if [[ -s $xvfb_pid_file ]]; then
        kill "$(<"$xvfb_pid_file")" 2>/dev/null || true
    fi
    rm -f "$xvfb_pid_file" "$display_file"
    ;;
esac
