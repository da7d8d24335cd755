#!/usr/bin/env bash
# Installs what is missing, builds in release mode (build-release/) and makes the
# Debian packages build-release/update-checker_<version>_<arch>.deb and the
# library's, libupdatechecker0 and libupdatechecker-dev, the same bytes from
# the same commit wherever and whenever they are built.
# Arguments go to CMake, for example -DUPDATE_CHECKER_INFO_URL=https://host/update.txt.
set -euo pipefail
cd "$(dirname "$0")/../.."
# The modes of what is built do not depend on the caller's umask, as under
# dpkg-buildpackage.
umask 022

scripts/build/install-deps.sh package
# Debian's hardening: stack protector, fortified functions, read-only
# relocations bound at start (BIND_NOW), a position-independent executable;
# no build folder in the flags, which may hold a blank.
flags() {
    DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath" dpkg-buildflags --get "$1"
}
# A warning fails the build, so that the release build stays free of them.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" \
    -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
    "$@" >/dev/null
cmake --build build-release -j"$(nproc)"
source scripts/build/source-date-epoch.sh
(cd build-release && cpack -G DEB)
