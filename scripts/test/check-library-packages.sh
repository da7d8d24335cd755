#!/usr/bin/env bash
# scripts/test/check-library-packages.sh FOLDER — checks the library's Debian
# packages that scripts/package/debian.sh made in FOLDER, beside the
# program's: lintian finds no error and no warning in them; both are
# Multi-Arch: same, and the -dev one depends on the library of its own
# version; the library is linked with Debian's hardening (RELRO, BIND_NOW).
# dpkg installs the three packages side by side into a scratch root, where a
# host builds against the library with pkg-config and with find_package, and
# runs (tests/package/library/CheckInstalledLibrary.sh); and the package of a
# host that calls the library depends on the library's package, of the
# version its symbols file gives.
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
programs=("$folder"/"$(sed -n 's/^UPDATE_CHECKER_NAME:STRING=//p' "$folder/CMakeCache.txt")"_*.deb)
((${#libraries[@]} == 1 && ${#developments[@]} == 1 && ${#programs[@]} == 1)) ||
    fail "$folder does not hold one package each of the library, its -dev and the program"
library=${libraries[0]} development=${developments[0]} program=${programs[0]}

if ! report=$(lintian --fail-on error,warning --tag-display-limit 0 "$library" "$development" 2>&1); then
    echo "$report" >&2
    fail "lintian reports errors or warnings"
fi
echo "lintian: no errors, no warnings in $(basename "$library") and $(basename "$development")"

name=$(dpkg-deb -f "$library" Package)
version=$(dpkg-deb -f "$library" Version)
for deb in "$library" "$development"; do
    [[ $(dpkg-deb -f "$deb" Multi-Arch) == same ]] || fail "$(basename "$deb") is not Multi-Arch: same"
done
[[ $(dpkg-deb -f "$development" Depends) == *"$name (= $version)"* ]] ||
    fail "the -dev package does not depend on $name (= $version): $(dpkg-deb -f "$development" Depends)"
echo "Both are Multi-Arch: same; the -dev package depends on $name (= $version)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
# A dpkg database of its own, with none of the libraries' own dependencies,
# and no maintainer script to run in a chroot.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-script-chrootless -i "$library" "$development" "$program" \
    >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg does not install the packages"; }
echo "dpkg installs $name, its -dev and the program side by side"

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
shared=$(readlink -f "$root/usr/lib/$multiarch/libupdatechecker.so")
grep -q "BIND_NOW" <<<"$(readelf -dW "$shared")" || fail "the library's relocations are not bound at start (BIND_NOW)"
grep -q "GNU_RELRO" <<<"$(readelf -lW "$shared")" || fail "the library has no read-only relocations"
echo "The library is hardened: BIND_NOW, RELRO"

"$here/tests/package/library/CheckInstalledLibrary.sh" "$root" /usr "lib/$multiarch" "$version" "$scratch/host"

# The host's package, as dpkg-shlibdeps makes it in the library's own
# source: the library's package unpacked where a build keeps it.
shlibdeps=$scratch/shlibdeps
mkdir -p "$shlibdeps/debian"
touch "$shlibdeps/debian/control"
dpkg-deb -R "$library" "$shlibdeps/debian/$name"
depends=$(cd "$shlibdeps" && dpkg-shlibdeps -O -e"$scratch/host/with-pkg-config" 2>"$scratch/shlibdeps.log") ||
    { cat "$scratch/shlibdeps.log" >&2; fail "dpkg-shlibdeps finds no dependencies of a host"; }
[[ $depends == *"$name (>= $version)"* ]] ||
    fail "a host's package does not depend on $name (>= $version): $depends"
echo "A host's package depends on $name (>= $version), from the symbols file"
