#!/usr/bin/env bash
# scripts/test/check-library-packages.sh FOLDER — checks the Debian packages
# of the library and of its window for Qt hosts that scripts/package/debian.sh
# made in FOLDER, beside the program's: lintian finds no error and no warning
# in them; each is Multi-Arch: same, and each -dev one depends on its library
# of its own version; the library needs no Qt; both libraries are linked with
# Debian's hardening (RELRO, BIND_NOW). dpkg installs the five packages side
# by side into a scratch root, where a host builds against the library with
# pkg-config and with find_package, and runs
# (tests/package/library/CheckInstalledLibrary.sh), and so does a Qt host
# against the window (tests/package/window-library/CheckInstalledWindowLibrary.sh);
# and the package of a host that calls either library depends on that
# library's package, of the version its symbols file gives.
set -euo pipefail
folder=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
    echo "check-library-packages: $*" >&2
    exit 1
}

shopt -s nullglob
libraries=("$folder"/libupdatechecker[0-9]*_*.deb)
developments=("$folder"/libupdatechecker-dev_*.deb)
windows=("$folder"/libupdatechecker-qt[0-9]*_*.deb)
window_developments=("$folder"/libupdatechecker-qt-dev_*.deb)
programs=("$folder"/"$(sed -n 's/^UPDATE_CHECKER_NAME:STRING=//p' "$folder/CMakeCache.txt")"_*.deb)
((${#libraries[@]} == 1 && ${#developments[@]} == 1 && ${#windows[@]} == 1 &&
    ${#window_developments[@]} == 1 && ${#programs[@]} == 1)) ||
    fail "$folder does not hold one package each of the library, the window, their -dev and the program"
library=${libraries[0]} development=${developments[0]} program=${programs[0]}
window=${windows[0]} window_development=${window_developments[0]}
debs=("$library" "$development" "$window" "$window_development")

if ! report=$(lintian --fail-on error,warning --tag-display-limit 0 "${debs[@]}" 2>&1); then
    echo "$report" >&2
    fail "lintian reports errors or warnings"
fi
echo "lintian: no errors, no warnings in $(for deb in "${debs[@]}"; do basename "$deb"; done | paste -sd' ')"

name=$(dpkg-deb -f "$library" Package)
version=$(dpkg-deb -f "$library" Version)
window_name=$(dpkg-deb -f "$window" Package)
for deb in "${debs[@]}"; do
    [[ $(dpkg-deb -f "$deb" Multi-Arch) == same ]] || fail "$(basename "$deb") is not Multi-Arch: same"
done
[[ $(dpkg-deb -f "$development" Depends) == *"$name (= $version)"* ]] ||
    fail "the -dev package does not depend on $name (= $version): $(dpkg-deb -f "$development" Depends)"
depends=$(dpkg-deb -f "$window_development" Depends)
[[ $depends == *"$window_name (= $version)"* && $depends == *"libupdatechecker-dev (= $version)"* ]] ||
    fail "the window's -dev package does not depend on $window_name and libupdatechecker-dev (= $version): $depends"
echo "All are Multi-Arch: same; each -dev package depends on its library (= $version)"
# The window is a library of its own so that the C library's hosts need no Qt.
[[ $(dpkg-deb -f "$library" Depends) != *qt* ]] || fail "$name depends on Qt: $(dpkg-deb -f "$library" Depends)"
[[ $(dpkg-deb -f "$window" Depends) == *libqt6widgets6* ]] ||
    fail "$window_name does not depend on Qt Widgets: $(dpkg-deb -f "$window" Depends)"
echo "$name needs no Qt; $window_name depends on Qt Widgets"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
# A dpkg database of its own, with none of the libraries' own dependencies,
# and no maintainer script to run in a chroot.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-script-chrootless -i "${debs[@]}" "$program" \
    >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg does not install the packages"; }
echo "dpkg installs $name, $window_name, their -dev and the program side by side"

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for link in libupdatechecker.so libupdatechecker-qt.so; do
    shared=$(readlink -f "$root/usr/lib/$multiarch/$link")
    grep -q "BIND_NOW" <<<"$(readelf -dW "$shared")" || fail "$link's relocations are not bound at start (BIND_NOW)"
    grep -q "GNU_RELRO" <<<"$(readelf -lW "$shared")" || fail "$link has no read-only relocations"
done
echo "Both libraries are hardened: BIND_NOW, RELRO"

"$here/tests/package/library/CheckInstalledLibrary.sh" "$root" /usr "lib/$multiarch" "$version" "$scratch/host"
"$here/tests/package/window-library/CheckInstalledWindowLibrary.sh" "$root" /usr "lib/$multiarch" "$version" \
    "$scratch/window-host"

# The host's package, as dpkg-shlibdeps makes it in the library's own
# source: the library's package unpacked where a build keeps it.
shlibdeps=$scratch/shlibdeps
mkdir -p "$shlibdeps/debian"
touch "$shlibdeps/debian/control"
dpkg-deb -R "$library" "$shlibdeps/debian/$name"
dpkg-deb -R "$window" "$shlibdeps/debian/$window_name"
host_depends() { # host package: the host's package depends on the package
    local depends
    depends=$(cd "$shlibdeps" && dpkg-shlibdeps -O -e"$1" 2>"$scratch/shlibdeps.log") ||
        { cat "$scratch/shlibdeps.log" >&2; fail "dpkg-shlibdeps finds no dependencies of $1"; }
    [[ $depends == *"$2 (>= $version)"* ]] || fail "the package of $1 does not depend on $2 (>= $version): $depends"
    echo "A host's package depends on $2 (>= $version), from the symbols file"
}
host_depends "$scratch/host/with-pkg-config" "$name"
host_depends "$scratch/window-host/with-pkg-config" "$window_name"
