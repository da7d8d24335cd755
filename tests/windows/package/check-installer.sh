#!/usr/bin/env bash
# check-installer.sh BUILD_DIR PREFIX SHOW_PROBE
# Makes the installer of the Windows build in BUILD_DIR, installs it silently
# in Wine's prefix PREFIX, checks what it installed and registered and that the
# installed program starts and shows its version, then uninstalls it silently
# and checks that nothing is left: not the program's start at log-on, which
# its automatic checks write, while another program's is kept.
set -euo pipefail
build=$1 prefix=$2 probe=$3
here=$(cd "$(dirname "$0")" && pwd)
wine_run() { "$here/../../../scripts/windows/wine-prefix.sh" run "$prefix" "$@"; }
fail() { echo "check-installer.sh: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
setting() { sed -n "s/^set($1 \"\\(.*\\)\")\$/\\1/p" "$build/CPackConfig.cmake"; }
name=$(setting CPACK_PACKAGE_NAME)
title=$(setting CPACK_PACKAGE_INSTALL_DIRECTORY)
version=$(setting CPACK_PACKAGE_VERSION)
(cd "$build" && cpack -G NSIS -B "$scratch" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
installer=$(find "$scratch" -maxdepth 1 -name '*-win64.exe' | head -n 1)
[[ -n $installer ]] || fail "cpack made no installer"
grep -q 'pei-x86-64' <<<"$(x86_64-w64-mingw32-objdump -f "$installer")" ||
    fail "the installer is not a 64-bit program"
folder="$prefix/drive_c/Program Files/$title"
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$name"
rm -rf "$folder"

wine_run "$installer" /S >"$scratch/install.log" 2>&1 || fail "the silent install failed"
for file in "$name.exe" LICENSE.txt Uninstall.exe; do
    [[ -f $folder/$file ]] || fail "the installer did not install $file into $folder"
done
[[ -n $(find "$prefix/drive_c" -path '*Start Menu*' -name "$title.lnk" | head -n 1) ]] ||
    fail "no Start menu shortcut named $title"
entry=$(wine_run reg query "$key" 2>/dev/null | tr -d '\r')
for value in "DisplayName.*$title" "DisplayVersion.*${version//./\\.}" Publisher DisplayIcon \
    UninstallString; do
    grep -q "$value" <<<"$entry" || fail "the Add/Remove entry lacks $value: $entry"
done

shown=$(wine_run "$probe" "C:\\Program Files\\$title\\$name.exe" 2>"$scratch/probe.log" | tr -d '\r') ||
    { cat "$scratch/probe.log" >&2; fail "the installed program did not start and close cleanly"; }
[[ $(sed -n 2p <<<"$shown") == "$version" ]] || fail "the installed program shows: $shown"

# The program's start at log-on, as ticking its automatic checks writes it and
# Windows' start-up settings turn it off, beside another program's.
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
approval_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'
wine_run reg add "$run_key" /v "$name" /d "\"C:\\Program Files\\$title\\$name.exe\" --background" /f \
    >/dev/null 2>&1 || fail "the start at log-on could not be written"
wine_run reg add "$approval_key" /v "$name" /t REG_BINARY /d 030000000000000000000000 /f \
    >/dev/null 2>&1 || fail "the start at log-on could not be turned off"
wine_run reg add "$run_key" /v other-program /d 'C:\other.exe' /f >/dev/null 2>&1 ||
    fail "another program's start at log-on could not be written"

wine_run "$folder/Uninstall.exe" /S >"$scratch/uninstall.log" 2>&1 || fail "the silent uninstall failed"
# The uninstaller runs on from a copy of itself: wait for it.
for ((tries = 0; tries < 100; ++tries)); do
    [[ -e $folder ]] || break
    sleep 0.2
done
[[ ! -e $folder ]] || fail "the uninstall left $(find "$folder" | head -n 5)"
! wine_run reg query "$key" >/dev/null 2>&1 || fail "the uninstall left the Add/Remove entry"
for key in "$run_key" "$approval_key"; do
    ! wine_run reg query "$key" /v "$name" >/dev/null 2>&1 ||
        fail "the uninstall left the program's start at log-on in $key"
done
wine_run reg query "$run_key" /v other-program >/dev/null 2>&1 ||
    fail "the uninstall removed another program's start at log-on"
wine_run reg delete "$run_key" /v other-program /f >/dev/null 2>&1
echo "installed, started, shown $version and uninstalled, with its start at log-on"
