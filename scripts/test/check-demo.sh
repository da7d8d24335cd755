#!/usr/bin/env bash
# scripts/test/check-demo.sh PROBE — runs the README's first command, scripts/run.sh, in a
# checkout whose build has no address of its own, under regional settings that
# are not the sample's (LC_ALL, LC_TIME and LANG all set), with a proxy that
# answers nothing in the environment, and checks that the demo it starts
# believes the signed sample and finds the newer release, that the download
# button downloads and verifies it, and that the release is the gzipped tar
# its name says. Then `cmake --install` installs the program and the
# publisher's tool from the demo's folder, which run.sh built from nothing,
# and `scripts/run.sh --help` says what it does. PROBE is the library
# tests/package/ShowProbe.cpp, which presses "Check Version" and the download
# button, and prints the log.
set -euo pipefail
cd "$(dirname "$0")/../.."
probe=$(realpath "$1")
fail() {
    echo "check-demo: $*" >&2
    exit 1
}
# The check remembers accepted signatures, and the download keeps its file in
# the user's downloads folder: keep both out of the user's own folders.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/Downloads"
echo "XDG_DOWNLOAD_DIR=\"$config/Downloads\"" >"$config/user-dirs.dirs"

log=$(LC_ALL=de_DE.UTF-8 LC_TIME=en_US.UTF-8 LANG=ar_EG.UTF-8 QT_QPA_PLATFORM=offscreen \
    http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 XDG_CONFIG_HOME="$config" \
    SHOW_PROBE_CHECK=1 SHOW_PROBE_DOWNLOAD=1 PROGRAM_PRELOAD="$probe" timeout 600 scripts/run.sh |
    grep '^log:' || true)
echo "$log"
release=$config/Downloads/update-checker-1.1.0.0.tar.gz
for line in "Signature Verified" "Date:01/12/2026" "Analyse Success" "Found New Version" \
    "Download Verified" "File:$release"; do
    grep -qx "log:$line" <<<"$log" || fail "the demo's check did not log \"$line\""
done
tar -tzf "$release" >/dev/null || fail "the demo's release is not the gzipped tar its name says"
echo "The demo's release is a gzipped tar"

cmake --install build/demo --prefix "$config/installed" >/dev/null ||
    fail "cmake --install does not install what scripts/run.sh built"
for file in bin/update-checker bin/update-checker-publish; do
    [[ -x $config/installed/$file ]] || fail "cmake --install after scripts/run.sh installs no $file"
done
echo "cmake --install installs the program and the publisher's tool that scripts/run.sh built"

usage=$(scripts/run.sh --help) || fail "scripts/run.sh --help fails"
grep -q "^usage: scripts/run.sh" <<<"$usage" || fail "scripts/run.sh --help gives no usage: $usage"
echo "scripts/run.sh --help gives its usage"
