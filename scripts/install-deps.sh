#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs: "run" to build and start the
# program, "demo" to serve it a sample file too, "package" to make its Debian
# package, "test" to build and run every test, "bench" for the benchmarks.
# Asks apt only when something is missing.
set -euo pipefail

run=(cmake make g++ pkg-config qt6-base-dev libcurl4-openssl-dev libsodium-dev ca-certificates fonts-liberation2
    fonts-dejavu-core)
demo=("${run[@]}" nginx-light minisign)
package=("${run[@]}" dpkg-dev file)
test=("${demo[@]}" "${package[@]}" libgtest-dev clang libclang-rt-14-dev openssl appstream desktop-file-utils)
bench=("${test[@]}" libbenchmark-dev libx11-dev xvfb xauth)

case "${1:-}" in
run) wanted=("${run[@]}") ;;
demo) wanted=("${demo[@]}") ;;
package) wanted=("${package[@]}") ;;
test) wanted=("${test[@]}") ;;
bench) wanted=("${bench[@]}") ;;
*)
    echo "usage: $0 run|demo|package|test|bench" >&2
    exit 2
    ;;
esac

missing=()
for name in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$name")
done
((${#missing[@]} == 0)) && exit 0

sudo=()
[[ $(id -u) == 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
