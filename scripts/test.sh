#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the fuzz targets
# briefly, the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the whole suite again in a build that verifies signatures, from a copy of the
# checkout whose path holds a blank, then the Debian package and the demo, the
# Windows build's tests under Wine (Authenticode signing among them), and last
# two builds of the commit compared byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each step's heading says how long the run has taken so far, to keep an eye
# on the whole within CI's time.
step() {
    echo "== [$((SECONDS / 60)) min $((SECONDS % 60)) s] $*"
}

scripts/build/install-deps.sh test

step "Fuzz targets, a few seconds each"
scripts/test/fuzz.sh 5

run_suite() { # build-dir cmake-options...
    local build=$1
    shift
    cmake -S . -B "$build" -DBUILD_TESTING=ON "$@" >/dev/null
    cmake --build "$build" -j"$(nproc)"
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j"$(nproc)")
}

step "Every test under AddressSanitizer and UndefinedBehaviorSanitizer"
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DUPDATE_CHECKER_SANITIZE=ON

# A user's checkout may live in "~/My Projects": the rest runs from a copy of
# this one in such a folder.
spaced="$PWD/build-spaced/My Projects/update-checker"
rm -rf "$spaced"
mkdir -p "$spaced"
tar --exclude=./.git --exclude='./build*' -cf - . | tar -xf - -C "$spaced"

# The tests set the keys they mean to test, whatever keys the build has: this
# build has a publisher's key, as a build made the way the README says does.
# A desktop's proxy settings must not reach the tests' loopback servers: the
# tests clear them, which this dead proxy proves on every run.
step "Every test, in a build with a publisher's key, from a path with a blank, with a proxy that answers nothing"
keys="$spaced/build/keys"
mkdir -p "$keys"
minisign -G -W -f -p "$keys/publisher.pub" -s "$keys/publisher.key" >/dev/null
(cd "$spaced" && http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 \
    run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DUPDATE_CHECKER_PUBLIC_KEYS="$(sed -n 2p "$keys/publisher.pub")")
probe="$spaced/build/tests/package/libshow_probe.so"

step "The Debian packages: the program's and the library's"
scripts/package/debian.sh
scripts/test/check-package.sh build-release/update-checker_*.deb "$probe"
scripts/test/check-library-packages.sh build-release

step "The demo, from a path with a blank, under regional settings other than the sample's"
"$spaced/scripts/test/check-demo.sh" "$probe"

step "The Windows build, its tests under Wine"
scripts/windows/test.sh

step "Two builds of this commit, in two folders at two times, compared"
scripts/package/reproduce.sh
step "All passed"
