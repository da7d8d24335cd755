#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the fuzz targets
# briefly, the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the whole suite in the ordinary build, then the Debian package and the demo.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

echo "== Fuzz targets, a few seconds each"
scripts/fuzz.sh 5

run_suite() { # build-dir cmake-options...
    local build=$1
    shift
    cmake -S . -B "$build" -DBUILD_TESTING=ON "$@" >/dev/null
    cmake --build "$build" -j"$(nproc)"
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j"$(nproc)")
}

echo "== Every test under AddressSanitizer and UndefinedBehaviorSanitizer"
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DUPDATE_CHECKER_SANITIZE=ON

# A desktop's proxy settings must not reach the tests' loopback servers: the
# tests clear them, which this dead proxy proves on every run.
echo "== Every test, with a proxy that answers nothing in the environment"
http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 \
    run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== The Debian package"
scripts/package.sh
scripts/check-package.sh build-release/update-checker_*.deb build/tests/package/libshow_probe.so

echo "== The demo, under regional settings other than the sample's"
scripts/check-demo.sh build/tests/package/libshow_probe.so
