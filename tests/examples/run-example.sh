#!/usr/bin/env bash
# run-example.sh CASE PORT_FILE WEB_ROOT KEYS HOST... — runs an example host of
# the library (the C or the Python one, both taking
# [--keys KEYS] [--download FOLDER] PROGRAM SECTION VERSION URL) against the
# tests' nginx, whose port is in PORT_FILE, for one CASE, and checks its exit
# status and what it printed. The signed release is the one
# tests/support/make-signed-release.sh published in WEB_ROOT/signed with the
# key pair in KEYS; the forged and the not matching files are made here from it.
set -euo pipefail
# The hosts reach the loopback servers directly, whatever proxy the caller's
# environment names.
unset http_proxy https_proxy all_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY no_proxy NO_PROXY
case=$1 port=$(<"$2") root=$3 keys=$4
shift 4
site=http://127.0.0.1:$port
key=$(sed -n 2p "$keys/publisher.pub")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# This run's own files on the server, beside those of other runs.
files=examples-$$
mkdir -p "$root/$files"
trap 'rm -rf "$scratch" "$root/$files"' EXIT

expect() { # STATUS LINE... : the exit status, and lines the output holds, each
    # whole or as the beginning of a line
    local want=$1 status=0
    shift
    "${host[@]}" >"$scratch/output" 2>&1 || status=$?
    cat "$scratch/output"
    if [[ $status != "$want" ]]; then
        echo "== exit status $status, not $want" >&2
        exit 1
    fi
    for line in "$@"; do
        if ! awk -v line="$line" 'index($0, line) == 1 { found = 1 } END { exit !found }' \
            "$scratch/output"; then
            echo "== no line \"$line\"" >&2
            exit 1
        fi
    done
}

host=("$@")
downloads=$scratch/downloads
mkdir "$downloads"
case $case in
newer)
    host+=("Acme Widget" update 1.0.0.0 "$site/update-newer.txt")
    expect 100 "check: 100 (a newer version)" "version: 9.2.0.1" "date: 2026-03-15" \
        "signature verified: no" "Download New File" ;;
same)
    host+=("Acme Widget" update 1.0.0.0 "$site/update-same.txt")
    expect 0 "check: 0 (" "version: 1.0.0.0" "No New Version" ;;
failed)
    host+=("Acme Widget" update 1.0.0.0 "$site/missing.txt")
    expect 1 "check: 1 (" "failure: The update check failed: " "Check Setup Try Again" ;;
signed)
    host+=(--keys "$key" "Acme Widget" update 1.0.0.0 "$site/signed/update.txt")
    expect 100 "version: 9.0.0.0" "signature verified: yes" ;;
forged)
    # The signed file with another version in it: the signature no longer
    # covers what the file says.
    sed 's|<ver>9.0.0.0</ver>|<ver>9.9.0.0</ver>|' "$root/signed/update.txt" >"$root/$files/forged.txt"
    host+=(--keys "$key" "Acme Widget" update 1.0.0.0 "$site/$files/forged.txt")
    expect 1 "check: 1 (" "signature verified: no" "failure: The update check failed: " ;;
download-verified)
    host+=(--keys "$key" --download "$downloads" "Acme Widget" update 1.0.0.0 "$site/signed/update.txt")
    expect 0 "download: 0 (" "kept: $downloads/release.bin"
    cmp "$downloads/release.bin" "$root/signed/release.bin" ;;
download-not-authenticated)
    # Unsigned, and over plain http: the file matches, but nothing vouched for its hash.
    sed -n '/^\[update\]/,/^\[\/update\]/p' "$root/signed/update.txt" >"$root/$files/unsigned.txt"
    host+=(--download "$downloads" "Acme Widget" update 1.0.0.0 "$site/$files/unsigned.txt")
    expect 5 "download: 5 (" "kept: $downloads/release.bin"
    cmp "$downloads/release.bin" "$root/signed/release.bin" ;;
download-not-matching)
    # The section names the release with the hash of other bytes.
    other=$(printf 'other bytes' | sha256sum | cut -d' ' -f1)
    sed -n '/^\[update\]/,/^\[\/update\]/p' "$root/signed/update.txt" |
        sed "s|<sha256>.*</sha256>|<sha256>$other</sha256>|" >"$root/$files/not-matching.txt"
    host+=(--download "$downloads" "Acme Widget" update 1.0.0.0 "$site/$files/not-matching.txt")
    expect 3 "download: 3 (" "  Download Not Verified"
    if [[ -n $(ls -A "$downloads") ]]; then
        echo "== the folder keeps: $(ls -A "$downloads")" >&2
        exit 1
    fi ;;
two-programs)
    # Two updaters side by side in one process, for two programs whose
    # versions differ: each gets its own outcome and its own log.
    host+=("Acme Widget" update 1.0.0.0 "$site/update-newer.txt"
        "Other Tool" update 9.2.0.1 "$site/update-newer.txt")
    expect 0 "Acme Widget: 100 9.2.0.1 (" "Other Tool: 0 9.2.0.1 (" \
        "Acme Widget| Found New Version" "Other Tool| No New Version" ;;
*)
    echo "run-example.sh: no case $case" >&2
    exit 2 ;;
esac
