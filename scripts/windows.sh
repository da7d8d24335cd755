#!/usr/bin/env bash
# Installs what the Windows build needs, cross-builds it into build-windows/
# with MinGW-w64 (the program in app/, its installer and a portable zip beside
# it) and runs its tests there under Wine. libsodium is built for
# Windows from Debian's own source package once, and kept in
# build-windows/libraries. Arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows
build=build-windows
libraries=$PWD/$build/libraries
scripts/windows-libraries.sh "$libraries" libsodium

echo "== The Windows build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW.cmake -DUPDATE_CHECKER_WINDOWS_LIBRARIES="$libraries" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON --no-warn-unused-cli "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "== The installer and the portable zip"
(cd "$build" && cpack >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
ls "$build"/*-win64.exe "$build"/*-win64.zip

echo "== The Windows tests, under Wine"
# The prefix and its server are ready before the test runner looks for tests.
trap 'scripts/wine-prefix.sh stop "$PWD/$build/wine"' EXIT
scripts/wine-prefix.sh start "$PWD/$build/wine" "$PWD/$build/tests/hold_desktop.exe"
(cd "$build" && ctest --output-on-failure --no-tests=error -j"$(nproc)")
