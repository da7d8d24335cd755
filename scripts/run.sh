#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (built in BUILD_DIR,
# build by default). Arguments go to CMake, for example
# -DUPDATE_CHECKER_INFO_URL=http://host/update.txt. PROGRAM_PRELOAD names a
# library to preload into the program alone (the tests' probe), not into the
# tools that build it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" --target update-checker
program=$build/app/$(sed -n 's/^UPDATE_CHECKER_NAME:STRING=//p' "$build/CMakeCache.txt")
if [[ -n ${PROGRAM_PRELOAD:-} ]]; then
    exec scripts/preload.sh "$PROGRAM_PRELOAD" "$program"
fi
exec "$program"
