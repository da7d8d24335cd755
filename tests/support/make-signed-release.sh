#!/usr/bin/env bash
# make-signed-release.sh WEB_ROOT PORT_FILE KEYS MINISIGN
# Publishes a release as a publisher does, on the tests' nginx (whose port is
# in PORT_FILE): WEB_ROOT/signed/release.bin, and WEB_ROOT/signed/update.txt,
# whose section names the release's address, SHA-256 and size, signed with the
# real minisign and a key pair made anew in KEYS (KEYS/publisher.pub).
set -euo pipefail
root=$1 port=$(<"$2") keys=$3 minisign=$4
rm -rf "$root/signed" "$keys"
mkdir -p "$root/signed" "$keys"
head -c 200000 /dev/urandom >"$root/signed/release.bin"
"$minisign" -G -W -f -p "$keys/publisher.pub" -s "$keys/publisher.key" >/dev/null
cat >"$keys/update.txt" <<FILE
[update]
<ver>9.0.0.0</ver>
<date>01/01/2026</date>
<url>http://127.0.0.1:$port/signed/release.bin</url>
<sha256>$(sha256sum "$root/signed/release.bin" | cut -d' ' -f1)</sha256>
<size>$(stat -c %s "$root/signed/release.bin")</size>
[/update]
FILE
"$minisign" -S -s "$keys/publisher.key" -m "$keys/update.txt" >/dev/null
cat "$keys/update.txt" "$keys/update.txt.minisig" >"$root/signed/update.txt"
