#!/usr/bin/env bash
# scripts/test/check-package.sh DEB PROBE — checks a package made by scripts/package/debian.sh:
# lintian finds no error and no warning, it declares libcurl, its program is
# built with Debian's hardening, and the program unpacked from it starts
# (offscreen) and shows this build's version, read back from the stripped
# executable by the probe library PROBE (tests/package/ShowProbe.cpp).
set -euo pipefail
deb=$1
probe=$2
fail() {
    echo "check-package: $*" >&2
    exit 1
}

if ! report=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1); then
    echo "$report" >&2
    fail "lintian reports errors or warnings"
fi
echo "lintian: no errors, no warnings"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libcurl4* ]] || fail "the package does not depend on libcurl4"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
program=$scratch/usr/bin/$(dpkg-deb -f "$deb" Package)

dynamic=$(readelf -dW "$program")
symbols=$(readelf --dyn-syms -W "$program")
grep -q "BIND_NOW" <<<"$dynamic" || fail "the program's relocations are not bound at start (BIND_NOW)"
grep -q "GNU_RELRO" <<<"$(readelf -lW "$program")" || fail "the program has no read-only relocations"
grep -q "DYN" <<<"$(readelf -hW "$program")" || fail "the program is not position-independent"
grep -q "__stack_chk_fail" <<<"$symbols" || fail "the program has no stack protector"
# __printf_chk and the like; __stack_chk_fail does not end so.
grep -q "_chk@" <<<"$symbols" || fail "the program has no fortified functions"
echo "The program is hardened: BIND_NOW, RELRO, PIE, stack protector, fortified functions"

shown=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    timeout 30 "$(dirname "$0")/preload.sh" "$probe" "$program")
version=$(dpkg-deb -f "$deb" Version)
echo "$shown" | grep -qxF "LabeledEdit4=$version" ||
    fail "the unpacked program does not show the package's version, $version; it shows:
$shown"
echo "The unpacked program shows the package's version, $version"
entry=$(sed -n 's/^desktopFileName=//p' <<<"$shown")
[[ -n $entry && -f $scratch/usr/share/applications/$entry.desktop ]] ||
    fail "the program names itself '$entry' to the desktop, which is not its entry's name"
echo "The program names itself $entry to the desktop, as its entry is named"

# The check for scripts runs on the library's package of the same build,
# found beside the program's module as the two packages install it.
library=$(dirname "$deb")/libupdatechecker0_${version}_$(dpkg-deb -f "$deb" Architecture).deb
[[ $depends == *"libupdatechecker0 (= $version)"* ]] ||
    fail "the package does not depend on its own build's library, libupdatechecker0 (= $version)"
dpkg-deb -x "$library" "$scratch"
set +e
checked=$(env -u http_proxy -u https_proxy -u all_proxy -u HTTP_PROXY -u HTTPS_PROXY -u ALL_PROXY \
    timeout 30 "$program" --check --address http://127.0.0.1:1/update.txt 2>/dev/null)
status=$?
set -e
[[ $status == 1 && $(tail -n 1 <<<"$checked") == "Check Setup Try Again" ]] ||
    fail "the unpacked program's check for scripts did not run on the unpacked library (status $status):
$checked"
echo "The unpacked program's check for scripts runs on the unpacked library"
