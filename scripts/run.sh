#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (built in BUILD_DIR,
# build by default). Arguments go to CMake, for example
# -DUPDATE_CHECKER_INFO_URL=http://host/update.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" --target update-checker
"$build/app/update-checker"
