#!/usr/bin/env bash
# CheckInstalledWindowLibrary.sh ROOT PREFIX LIBRARY_FOLDER VERSION SCRATCH
# [FLAG...] — a Qt host builds against the window library installed under
# PREFIX (below ROOT, a folder the packages were unpacked into; "" for an
# install in place), with the C library beside it, and runs on Qt's offscreen
# platform: BadConfig.cpp, built with warnings as errors with
# `pkg-config --cflags --libs updatechecker-qt`, and built by a CMake project
# with find_package(UpdateChecker VERSION COMPONENTS qt). Each gets
# UC_BAD_ARGUMENT (2) from uc_show_window for a configuration without its
# size. FLAGs go to the compiler and linker alike: the sanitizers of the
# build that made the library. Qt itself is the system's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$1
prefix=$2
libraries=$root$prefix/$3
version=$4
scratch=$5
shift 5
flags=("$@")
fail() {
    echo "CheckInstalledWindowLibrary: $*" >&2
    exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
# The host's Qt keeps its settings and runtime files in folders of the test's
# own, and draws on no display.
run() { # host: passes when it gets UC_BAD_ARGUMENT
    local status=0
    env -u XDG_CURRENT_DESKTOP -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
        XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" "$@" || status=$?
    ((status == 2)) || fail "$(basename "$1") gets $status from uc_show_window, not UC_BAD_ARGUMENT (2)"
}

# pkg-config puts ROOT before every folder a .pc file names, Qt's too: ROOT
# sees the system's Qt headers through a link. The linker finds Qt's
# libraries in the system's folder after ROOT's.
qt_headers=$(pkg-config --variable=includedir Qt6Widgets) || fail "pkg-config finds no Qt6Widgets"
if [[ -n $root && ! -e $root$qt_headers ]]; then
    mkdir -p "$(dirname "$root$qt_headers")"
    ln -s "$qt_headers" "$root$qt_headers"
fi
export PKG_CONFIG_PATH=$libraries/pkgconfig
export PKG_CONFIG_SYSROOT_DIR=$root
found=$(pkg-config --cflags --libs updatechecker-qt) || fail "pkg-config finds no updatechecker-qt"
pkg_config=()
eval "pkg_config=($found)"
[[ $(pkg-config --modversion updatechecker-qt) == "$version" ]] ||
    fail "updatechecker-qt.pc gives the version $(pkg-config --modversion updatechecker-qt), not $version"
c++ -std=c++17 -fPIC -Wall -Wextra -Werror "${flags[@]}" "$here/BadConfig.cpp" "${pkg_config[@]}" \
    -o "$scratch/with-pkg-config" || fail "BadConfig.cpp does not build with: $found"
LD_LIBRARY_PATH=$libraries run "$scratch/with-pkg-config"
echo "pkg-config builds a Qt host with: $found"

unset PKG_CONFIG_SYSROOT_DIR
# CMake's build folder gives the host the library's folder (RPATH).
cmake -S "$here/host" -B "$scratch/cmake" -DVERSION="$version" -DCMAKE_PREFIX_PATH="$root$prefix" \
    -DCMAKE_CXX_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" >"$scratch/cmake.log" 2>&1 ||
    { cat "$scratch/cmake.log" >&2; fail "find_package(UpdateChecker $version COMPONENTS qt) fails"; }
cmake --build "$scratch/cmake" >>"$scratch/cmake.log" 2>&1 ||
    { cat "$scratch/cmake.log" >&2; fail "a Qt host does not build with find_package(UpdateChecker COMPONENTS qt)"; }
found=$(sed -n 's/^UpdateChecker_DIR:PATH=//p' "$scratch/cmake/CMakeCache.txt")
[[ $found == "$libraries/cmake/UpdateChecker" ]] || fail "find_package found $found"
run "$scratch/cmake/bad_config"
echo "find_package(UpdateChecker $version COMPONENTS qt) builds a Qt host, from $found"
