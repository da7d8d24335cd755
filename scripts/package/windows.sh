#!/usr/bin/env bash
# scripts/package/windows.sh BUILD_DIR [CMAKE-ARGUMENTS...]
# Installs what is missing and cross-builds the Windows program in release
# mode into BUILD_DIR with MinGW-w64: the program, the publisher's tool and
# the library's DLL in app/, the installer and the portable zip (which
# carries the library for publishers' programs) beside them, the same
# bytes from the same commit wherever and whenever they are built. libsodium
# is built for Windows from Debian's own source package once, and kept in
# BUILD_DIR/libraries. Arguments go to CMake, for example the Authenticode
# settings (cmake/Authenticode.cmake).
set -euo pipefail
if (($# == 0)) || [[ $1 == -* ]]; then
    echo "usage: $0 BUILD_DIR [CMAKE-ARGUMENTS...]" >&2
    exit 2
fi
# The build folder as the caller named it, from where the caller stands.
build=$(realpath -m -- "$1")
shift
cd "$(dirname "$0")/../.."
# The modes of what is built do not depend on the caller's umask.
umask 022

echo "== The Windows build"
# A warning fails the build, so that the release build stays free of them.
scripts/windows/configure.sh "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@"
cmake --build "$build" -j"$(nproc)"
echo "== The installer and the portable zip"
# The zip, which keeps local times, keeps them in UTC, whatever the caller's zone.
source scripts/build/source-date-epoch.sh
(cd "$build" && TZ=UTC cpack >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
ls "$build"/*-win64.exe "$build"/*-win64.zip
