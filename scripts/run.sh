#!/usr/bin/env bash
# What it does is its usage, below. PROGRAM_PRELOAD names a library to preload
# into the program alone (the tests' probe), not into the tools that build it.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    cat <<'USAGE'
usage: scripts/run.sh [-DSETTING=VALUE...]

Installs what is missing, builds the program and the publisher's tool in
BUILD_DIR (build by default) with the build settings given, such as
-DUPDATE_CHECKER_INFO_URL=https://example.org/update.txt (see the README's
"Build settings"), and starts the program. The build folder keeps its
settings; `cmake --install build` installs what was built.

A build without an update-information address of its own (the project's
placeholder, http://www.example.com/update.txt, which no publisher serves)
starts the demo instead, so that the first check succeeds: scripts/demo/linux.sh
serves the sample file on loopback, signed with a throwaway key, and starts
the program built with that address and key in build/demo.
USAGE
}
for argument; do
    case $argument in
    -h | --help)
        usage
        exit 0
        ;;
    esac
done

scripts/build/install-deps.sh run

build=${BUILD_DIR:-build}
# A new folder builds no tests, which need packages of their own; a folder
# keeps what it was given, its build type (RelWithDebInfo by default) too.
new=()
[[ -f $build/CMakeCache.txt ]] || new=(-DBUILD_TESTING=OFF)
cmake -S . -B "$build" "${new[@]}" "$@" >/dev/null
# Everything the folder builds, which is what `cmake --install` installs.
cmake --build "$build" -j"$(nproc)"
if [[ $(scripts/build/cache-value.sh "$build" UPDATE_CHECKER_OWN_ADDRESS) == OFF ]]; then
    echo "run.sh: $build has no update-information address of its own" \
        "(UPDATE_CHECKER_INFO_URL): starting the demo, whose check succeeds" >&2
    exec scripts/demo/linux.sh
fi
program=$build/app/$(scripts/build/cache-value.sh "$build" UPDATE_CHECKER_NAME)
if [[ -n ${PROGRAM_PRELOAD:-} ]]; then
    exec scripts/test/preload.sh "$PROGRAM_PRELOAD" "$program"
fi
exec "$program"
