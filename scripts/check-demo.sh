#!/usr/bin/env bash
# check-demo.sh PROBE — runs scripts/demo.sh under regional settings that are
# not the sample's (LC_ALL, LC_TIME and LANG all set), with a proxy that answers
# nothing in the environment, and checks that its check believes the signed
# sample and finds the newer release, and that the download button downloads
# and verifies it. PROBE is the library tests/package/ShowProbe.cpp, which
# presses "Check Version" and the download button, and prints the log.
set -euo pipefail
cd "$(dirname "$0")/.."
probe=$(realpath "$1")
# The check remembers accepted signatures, and the download keeps its file in
# the user's downloads folder: keep both out of the user's own folders.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/Downloads"
echo "XDG_DOWNLOAD_DIR=\"$config/Downloads\"" >"$config/user-dirs.dirs"

log=$(LC_ALL=de_DE.UTF-8 LC_TIME=en_US.UTF-8 LANG=ar_EG.UTF-8 QT_QPA_PLATFORM=offscreen \
    http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 XDG_CONFIG_HOME="$config" \
    SHOW_PROBE_CHECK=1 SHOW_PROBE_DOWNLOAD=1 PROGRAM_PRELOAD="$probe" timeout 600 scripts/demo.sh |
    grep '^log:' || true)
echo "$log"
for line in "Signature Verified" "Date:01/12/2026" "Analyse Success" "Found New Version" \
    "Download Verified" "File:$config/Downloads/update-checker-1.1.0.0.tar.gz"; do
    grep -qx "log:$line" <<<"$log" || {
        echo "check-demo: the demo's check did not log \"$line\"" >&2
        exit 1
    }
done
