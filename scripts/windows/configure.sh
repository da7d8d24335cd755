#!/usr/bin/env bash
# scripts/windows/configure.sh BUILD_DIR [CMAKE-ARGUMENTS...]
# Installs what the Windows build needs and configures a cross-build with
# MinGW-w64 in BUILD_DIR, with the CMake arguments. libsodium, and Google
# Benchmark for a build of the benchmarks (-DUPDATE_CHECKER_BENCH=ON), are
# built for Windows from Debian's source packages once, into LIBRARIES
# (BUILD_DIR/libraries by default), and kept there.
set -euo pipefail
if (($# == 0)) || [[ $1 == -* ]]; then
    echo "usage: $0 BUILD_DIR [CMAKE-ARGUMENTS...]" >&2
    exit 2
fi
# The folders as the caller named them, from where the caller stands.
build=$(realpath -m -- "$1")
libraries=$(realpath -m -- "${LIBRARIES:-$build/libraries}")
shift
cd "$(dirname "$0")/../.."

scripts/build/install-deps.sh windows
packages=(libsodium)
for argument; do
    [[ $argument != -DUPDATE_CHECKER_BENCH=ON ]] || packages+=(benchmark)
done
scripts/windows/libraries.sh "$libraries" "${packages[@]}"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW.cmake \
    -DUPDATE_CHECKER_WINDOWS_LIBRARIES="$libraries" --no-warn-unused-cli "$@" >/dev/null
