#!/usr/bin/env bash
# scripts/demo/notification-picture.sh BUILD_DIR OUTPUT.png [CMAKE-ARGUMENTS...]
# Builds the program in BUILD_DIR with the CMake arguments (scripts/demo/linux.sh
# gives the demo's address and key), starts it as the desktop's autostart
# would, with automatic checks on, on a private X display with a session bus of
# its own and Debian's dunst as the notification service, and saves the screen
# with the notification it shows to OUTPUT.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1
output=$(realpath -m "$2")
shift 2

scripts/build/install-deps.sh picture
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" --target update-checker screen_shot
program=$build/app/$(scripts/build/cache-value.sh "$build" UPDATE_CHECKER_NAME)

scratch=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config/$(basename "$program")" "$scratch/runtime"
chmod 700 "$scratch/runtime"
echo "automatic-checks = true" >"$scratch/config/$(basename "$program")/settings.conf"
export XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# Xvfb picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" </dev/null >/dev/null 2>&1 &
pids+=($!)
for ((tries = 0; tries < 100; ++tries)); do
    [[ -s $scratch/display ]] && break
    sleep 0.1
done
[[ -s $scratch/display ]] || { echo "notification-picture.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(<"$scratch/display")

# A bus that starts none of this machine's services: dunst alone answers.
cat >"$scratch/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$scratch/bus.conf" --nofork --nopidfile --print-address=4 4>"$scratch/bus" &
pids+=($!)
for ((tries = 0; tries < 100; ++tries)); do
    [[ -s $scratch/bus ]] && break
    sleep 0.1
done
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus")

# Debian's own dunst configuration, finding the program's icon where the build
# keeps it: the icon is installed only with the package.
mkdir -p "$scratch/icons"
cp unix/app/update-checker.svg "$scratch/icons/$(basename "$program").svg"
sed -e 's|^\( *enable_recursive_icon_lookup *=\).*|\1 false|' \
    -e "s|^\\( *icon_path *=\\).*|\\1 $scratch/icons|" /etc/xdg/dunst/dunstrc >"$scratch/dunstrc"
grep -q "^ *icon_path = $scratch/icons$" "$scratch/dunstrc" ||
    { echo "notification-picture.sh: dunst's configuration has no icon_path to set" >&2; exit 1; }
dunst -config "$scratch/dunstrc" >/dev/null 2>&1 &
pids+=($!)
"$program" --background &
pids+=($!)
# The check, then the notification drawn.
sleep 5
"$build/tests/package/screen_shot" "$output"
echo "Saved $output"
