#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs: "run" to build and start the
# program, "demo" to serve it a sample file too, "package" to make its Debian
# package, "windows" to cross-build the Windows program, sign it and test it
# under Wine, "reproduce" to build the packages twice and compare them, "test"
# to build and run every test, "bench" for the benchmarks, "icon" to make the
# Windows icon, "picture" to take the picture of a notification.
# Asks apt only when something is missing, and leaves no system service running
# or enabled that was not there before: the tests start their own nginx.
set -euo pipefail

run=(cmake make g++ pkg-config qt6-base-dev libcurl4-openssl-dev libsodium-dev libidn2-dev libdbus-1-dev ca-certificates
    fonts-liberation2 fonts-dejavu-core)
demo=("${run[@]}" nginx-light minisign)
package=("${run[@]}" dpkg-dev file lintian)
windows=(cmake make minisign g++-mingw-w64-x86-64-posix wine wine64 autoconf automake libtool dpkg-dev nginx-light openssl
    googletest xvfb nsis osslsigncode librust-url-dev librust-idna-dev nlohmann-json3-dev)
reproduce=("${package[@]}" "${windows[@]}" git diffoscope locales)
test=("${demo[@]}" "${reproduce[@]}" libgtest-dev clang libclang-rt-14-dev openssl appstream abigail-tools
    desktop-file-utils librust-url-dev librust-idna-dev nlohmann-json3-dev dbus-daemon libglib2.0-dev
    at-spi2-core python3-gi xvfb)
bench=("${test[@]}" libbenchmark-dev libx11-dev xvfb xauth)
icon=(librsvg2-bin coreutils)
picture=("${test[@]}" dunst)

case "${1:-}" in
run) wanted=("${run[@]}") ;;
demo) wanted=("${demo[@]}") ;;
package) wanted=("${package[@]}") ;;
windows) wanted=("${windows[@]}") ;;
reproduce) wanted=("${reproduce[@]}") ;;
test) wanted=("${test[@]}") ;;
bench) wanted=("${bench[@]}") ;;
icon) wanted=("${icon[@]}") ;;
picture) wanted=("${picture[@]}") ;;
*)
    echo "usage: $0 run|demo|package|windows|reproduce|test|bench|icon|picture" >&2
    exit 2
    ;;
esac

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for name in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    installed "$name" || missing+=("$name")
done
((${#missing[@]} == 0)) && exit 0

if [[ $(id -u) == 0 ]]; then
    as_root=(env)
elif command -v sudo >/dev/null; then
    # sudo drops the caller's environment: apt's settings go through env.
    as_root=(sudo env)
else
    echo "$0: installing needs root; as root, run: apt-get install ${missing[*]}" >&2
    exit 1
fi

# The packages of system services, whose set-up starts and enables them.
services=()
for name in nginx-common; do
    installed "$name" || services+=("${name%-common}")
done
# Debian's way to keep a package's set-up from starting its service: a
# policy-rc.d that refuses. One the machine already has is left as it is.
policy=/usr/sbin/policy-rc.d
if ((${#services[@]} > 0)) && [[ ! -e $policy ]]; then
    printf '#!/bin/sh\n# Written by %s while it installs; removed after.\nexit 101\n' "$0" |
        "${as_root[@]}" tee "$policy" >/dev/null
    "${as_root[@]}" chmod 755 "$policy"
    trap '"${as_root[@]}" rm -f "$policy"' EXIT
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"

for service in "${services[@]}"; do
    installed "$service-common" || continue
    # Under systemd and under SysV init alike, whichever this machine runs.
    "${as_root[@]}" invoke-rc.d "$service" stop >/dev/null 2>&1 || true
    "${as_root[@]}" systemctl disable "$service.service" >/dev/null 2>&1 || true
    "${as_root[@]}" update-rc.d "$service" disable >/dev/null 2>&1 || true
done
