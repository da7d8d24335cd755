#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Arguments go to
# CMake, for example -DUPDATE_CHECKER_INFO_URL=http://host/update.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build build -j"$(nproc)" --target update-checker
build/app/update-checker
