#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows program (in BUILD_DIR,
# build-windows-run by default) and starts it under Wine on this desktop, in
# the build's own Wine prefix. Arguments go to CMake, for example
# -DUPDATE_CHECKER_INFO_URL=http://host/update.txt. With SCREENSHOT=FILE.png
# the program runs on a private display instead, a check is run in it, and the
# window is saved to FILE.png once the check has ended; with
# PROGRESS_SCREENSHOT=FILE.png too, a download follows and its progress window
# is saved there; with NOTIFICATION_SCREENSHOT=FILE.png too, the program then
# starts as at log-on with automatic checks on, and its icon in the
# notification area with its balloon is saved there.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${BUILD_DIR:-build-windows-run}
testing=OFF
[[ -z ${SCREENSHOT:-} ]] || testing=ON
# The libraries built for Windows are the Windows build's, kept in build-windows.
LIBRARIES=build-windows/libraries scripts/windows/configure.sh "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$testing "$@"
cmake --build "$build" -j"$(nproc)" --target program
program=$PWD/$build/app/$(scripts/build/cache-value.sh "$build" UPDATE_CHECKER_NAME).exe
prefix=$PWD/$build/wine

if [[ -n ${SCREENSHOT:-} ]]; then
    cmake --build "$build" -j"$(nproc)" --target window_shot notification_shot hold_desktop
    trap 'scripts/windows/wine-prefix.sh stop "$prefix"' EXIT
    scripts/windows/wine-prefix.sh start "$prefix" "$PWD/$build/tests/hold_desktop.exe"
    output=$(realpath -m "$SCREENSHOT")
    progress=()
    [[ -z ${PROGRESS_SCREENSHOT:-} ]] || progress=("Z:$(realpath -m "$PROGRESS_SCREENSHOT")")
    scripts/windows/wine-prefix.sh run "$prefix" "$build/tests/windows/package/window_shot.exe" \
        "Z:$program" "Z:$output" "${progress[@]}"
    if [[ -n ${NOTIFICATION_SCREENSHOT:-} ]]; then
        scripts/windows/wine-prefix.sh run "$prefix" "$build/tests/windows/package/notification_shot.exe" \
            "Z:$program" "Z:$(realpath -m "$NOTIFICATION_SCREENSHOT")"
    fi
    echo "saved $output ${PROGRESS_SCREENSHOT:-} ${NOTIFICATION_SCREENSHOT:-}"
    exit 0
fi

[[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]] || { echo "scripts/windows/run.sh: no desktop to show the window on" >&2; exit 1; }
source scripts/windows/wine-environment.sh "$prefix"
exec wine "$program"
