#!/usr/bin/env bash
# check-package.sh DEB PROBE — checks a package made by scripts/package.sh: it
# declares libcurl, and the program unpacked from it starts (offscreen) and
# shows this build's version, read back from the stripped executable by the
# probe library PROBE (tests/package/ShowProbe.cpp).
set -euo pipefail
deb=$1
probe=$2
fail() {
    echo "check-package: $*" >&2
    exit 1
}

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libcurl4* ]] || fail "the package does not depend on libcurl4"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LD_PRELOAD="$probe" \
    timeout 30 "$scratch/usr/bin/update-checker")
echo "$shown" | grep -qx "LabeledEdit4=1.0.0.0" ||
    fail "the unpacked program does not show version 1.0.0.0; it shows:
$shown"
echo "The unpacked program shows version 1.0.0.0"
