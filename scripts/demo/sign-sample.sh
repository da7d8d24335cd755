#!/usr/bin/env bash
# scripts/demo/sign-sample.sh DIR PORT
# Publishes sample/update.txt as a publisher does, for a server on 127.0.0.1:PORT
# that serves DIR/www: a release (DIR/www/downloads/), and the sample's section
# written for it with the project's publisher's tool (update-checker-publish
# write: its address on that server, its SHA-256 and size), then signed with
# it (update-checker-publish sign) with a throwaway key pair made anew with
# minisign in DIR/keys, into DIR/www/update.txt. The tool is built for this
# machine in DIR/publisher. Prints the public key (the RW... line). The release
# is a gzipped tar, as its name says, so that the desktop opens the downloaded
# file as the archive it is: a folder with a note and 16 MiB that do not
# compress, so that the download takes long enough to show its progress.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=$1 port=$2
rm -rf "$dir/keys" "$dir/www" "$dir/release"
mkdir -p "$dir/keys" "$dir/www/downloads" "$dir/release/update-checker-1.1.0.0"

# What the tool and the build say goes to standard error: standard output is
# the public key's.
tool_build=$dir/publisher
cmake -S . -B "$tool_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$tool_build" -j"$(nproc)" --target publisher_tool >&2
tool=$tool_build/publish-tool/$(scripts/build/cache-value.sh "$tool_build" UPDATE_CHECKER_NAME)-publish

release=update-checker-1.1.0.0.tar.gz
echo "The demo's release of Update Checker 1.1.0.0, made by scripts/demo/sign-sample.sh." \
    >"$dir/release/update-checker-1.1.0.0/README"
head -c $((16 << 20)) /dev/urandom >"$dir/release/update-checker-1.1.0.0/data"
tar -C "$dir/release" -czf "$dir/www/downloads/$release" update-checker-1.1.0.0
rm -rf "$dir/release"

# The release's version and date are the sample's own.
section() {
    sed -n "/^\[update\]$/,/^\[\/update\]$/s|^<$1>\(.*\)</$1>$|\1|p" sample/update.txt
}
cp sample/update.txt "$dir/www/update.txt"
"$tool" write "$dir/www/update.txt" --section update --version "$(section ver)" \
    --date "$(section date)" --url "http://127.0.0.1:$port/downloads/$release" \
    --release "$dir/www/downloads/$release" >&2
minisign -G -W -p "$dir/keys/demo.pub" -s "$dir/keys/demo.key" >/dev/null
"$tool" sign "$dir/www/update.txt" --key "$dir/keys/demo.key" >&2
sed -n 2p "$dir/keys/demo.pub"
