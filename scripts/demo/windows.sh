#!/usr/bin/env bash
# The demo on Windows, under Wine: serves sample/update.txt on loopback, signed
# with a throwaway key pair, with a release whose hash and size its section
# names (scripts/demo/serve-sample.sh), and starts the Windows program built with
# that key and that address (in build-windows-demo), with British regional
# settings (dates dd/MM/yyyy). With SCREENSHOT=FILE.png,
# a check runs on a private display and the window is saved, and with
# PROGRESS_SCREENSHOT=FILE.png too, a download follows and its progress window
# is saved; with NOTIFICATION_SCREENSHOT=FILE.png too, a start at log-on shows
# the notification, which is saved (see scripts/windows/run.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."

demo=build-windows-demo
# One demo at a time in its folder, as scripts/demo/linux.sh, whose lock Wine's
# server, which outlives the demo, must not keep either.
mkdir -p "$demo"
exec {lock}>>"$demo/lock"
if ! flock -n "$lock"; then
    echo "demo/windows.sh: a demo already runs in $demo: end it first" >&2
    exit 1
fi
scripts/build/install-deps.sh demo

# Wine takes the user's regional settings from LC_ALL. The sample is served on
# loopback, which a proxy cannot reach, and Wine's WinHTTP knows no no_proxy.
unset http_proxy HTTP_PROXY
scripts/demo/serve-sample.sh run "$demo" \
    env LC_ALL=en_GB.UTF-8 BUILD_DIR="$demo" scripts/windows/run.sh {lock}>&-
