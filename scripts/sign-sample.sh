#!/usr/bin/env bash
# sign-sample.sh DIR PORT
# Publishes sample/update.txt as a publisher does, for a server on 127.0.0.1:PORT
# that serves DIR/www: a release (DIR/www/downloads/) whose address, SHA-256
# and size the sample's section names, and the sample signed with a throwaway
# key pair made anew in DIR/keys, its signature appended, in DIR/www/update.txt.
# Prints the public key (the RW... line). The release is a gzipped tar, as its
# name says, so that the desktop opens the downloaded file as the archive it
# is: a folder with a note and 16 MiB that do not compress, so that the
# download takes long enough to show its progress.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1 port=$2
rm -rf "$dir/keys" "$dir/www" "$dir/release"
mkdir -p "$dir/keys" "$dir/www/downloads" "$dir/release/update-checker-1.1.0.0"
release=update-checker-1.1.0.0.tar.gz
echo "The demo's release of Update Checker 1.1.0.0, made by scripts/sign-sample.sh." \
    >"$dir/release/update-checker-1.1.0.0/README"
head -c $((16 << 20)) /dev/urandom >"$dir/release/update-checker-1.1.0.0/data"
tar -C "$dir/release" -czf "$dir/www/downloads/$release" update-checker-1.1.0.0
rm -rf "$dir/release"
minisign -G -W -p "$dir/keys/demo.pub" -s "$dir/keys/demo.key" >/dev/null
# The release's address on the demo's server, and its hash and size after it.
sed -e "s|<url>https://www.example.com/downloads/$release</url>|<url>http://127.0.0.1:$port/downloads/$release</url>\\
<sha256>$(sha256sum "$dir/www/downloads/$release" | cut -d' ' -f1)</sha256>\\
<size>$(stat -c %s "$dir/www/downloads/$release")</size>|" sample/update.txt >"$dir/keys/update.txt"
minisign -S -s "$dir/keys/demo.key" -m "$dir/keys/update.txt" -x "$dir/keys/update.txt.minisig" >/dev/null
cat "$dir/keys/update.txt" "$dir/keys/update.txt.minisig" >"$dir/www/update.txt"
sed -n 2p "$dir/keys/demo.pub"
