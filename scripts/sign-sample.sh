#!/usr/bin/env bash
# sign-sample.sh DIR
# Signs sample/update.txt as a publisher does, with a throwaway key pair made
# anew in DIR/keys, and puts the file with its signature appended in
# DIR/www/update.txt, to be served. Prints the public key (the RW... line).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
rm -rf "$dir/keys" "$dir/www"
mkdir -p "$dir/keys" "$dir/www"
minisign -G -W -p "$dir/keys/demo.pub" -s "$dir/keys/demo.key" >/dev/null
cp sample/update.txt "$dir/keys/update.txt"
minisign -S -s "$dir/keys/demo.key" -m "$dir/keys/update.txt" -x "$dir/keys/update.txt.minisig" >/dev/null
cat "$dir/keys/update.txt" "$dir/keys/update.txt.minisig" >"$dir/www/update.txt"
sed -n 2p "$dir/keys/demo.pub"
