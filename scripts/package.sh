#!/usr/bin/env bash
# Installs what is missing, builds in release mode (build-release/) and makes the
# Debian package build-release/update-checker_<version>_<arch>.deb.
# Arguments go to CMake, for example -DUPDATE_CHECKER_INFO_URL=https://host/update.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh package
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build build-release -j"$(nproc)" --target update-checker
(cd build-release && cpack -G DEB)
