#!/usr/bin/env bash
# sign-sample.sh DIR PORT
# Publishes sample/update.txt as a publisher does, for a server on 127.0.0.1:PORT
# that serves DIR/www: a release file (DIR/www/downloads/, 16 MiB) whose
# address, SHA-256 and size the sample's section names, and the sample signed
# with a throwaway key pair made anew in DIR/keys, its signature appended, in
# DIR/www/update.txt. Prints the public key (the RW... line).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1 port=$2
rm -rf "$dir/keys" "$dir/www"
mkdir -p "$dir/keys" "$dir/www/downloads"
release=update-checker-1.1.0.0.tar.gz
head -c $((16 << 20)) /dev/urandom >"$dir/www/downloads/$release"
minisign -G -W -p "$dir/keys/demo.pub" -s "$dir/keys/demo.key" >/dev/null
# The release's address on the demo's server, and its hash and size after it.
sed -e "s|<url>https://www.example.com/downloads/$release</url>|<url>http://127.0.0.1:$port/downloads/$release</url>\\
<sha256>$(sha256sum "$dir/www/downloads/$release" | cut -d' ' -f1)</sha256>\\
<size>$(stat -c %s "$dir/www/downloads/$release")</size>|" sample/update.txt >"$dir/keys/update.txt"
minisign -S -s "$dir/keys/demo.key" -m "$dir/keys/update.txt" -x "$dir/keys/update.txt.minisig" >/dev/null
cat "$dir/keys/update.txt" "$dir/keys/update.txt.minisig" >"$dir/www/update.txt"
sed -n 2p "$dir/keys/demo.pub"
