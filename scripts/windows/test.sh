#!/usr/bin/env bash
# Installs what the Windows build needs, cross-builds it with its tests into
# build-windows/ (scripts/package/windows.sh: the program, its installer and a
# portable zip) and runs the tests there under Wine. Arguments go to CMake, as
# the Authenticode settings that sign the installer and what it carries.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-windows
scripts/package/windows.sh "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$@"

echo "== The Windows tests, under Wine"
# The prefix and its server are ready before the test runner looks for tests.
trap 'scripts/windows/wine-prefix.sh stop "$PWD/$build/wine"' EXIT
scripts/windows/wine-prefix.sh start "$PWD/$build/wine" "$PWD/$build/tests/hold_desktop.exe"
(cd "$build" && ctest --output-on-failure --no-tests=error -j"$(nproc)")
