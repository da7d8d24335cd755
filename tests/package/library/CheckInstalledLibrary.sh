#!/usr/bin/env bash
# CheckInstalledLibrary.sh ROOT PREFIX LIBRARY_FOLDER VERSION SCRATCH [FLAG...]
# — a host builds against the library installed under PREFIX (below ROOT, a
# folder the packages were unpacked into; "" for an install in place) as the
# library's documentation says, and runs: every_function.c, as C99 with
# warnings as errors, built with `pkg-config --cflags --libs updatechecker`,
# and built by a CMake project with find_package(UpdateChecker VERSION). Each
# finds the library of VERSION. FLAGs go to the compiler and linker alike:
# the sanitizers of the build that made the library.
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
    echo "CheckInstalledLibrary: $*" >&2
    exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/config"
# The host's updater keeps its settings in a folder of the test's own.
run() {
    env -u XDG_CURRENT_DESKTOP XDG_CONFIG_HOME="$scratch/config" "$@" "$version"
}

# The .pc file names the prefix it was installed for; pkg-config puts ROOT
# before its folders, and escapes a blank in them as a shell reads it.
export PKG_CONFIG_PATH=$libraries/pkgconfig
export PKG_CONFIG_SYSROOT_DIR=$root
found=$(pkg-config --cflags --libs updatechecker) || fail "pkg-config finds no updatechecker"
pkg_config=()
eval "pkg_config=($found)"
[[ $(pkg-config --modversion updatechecker) == "$version" ]] ||
    fail "updatechecker.pc gives the version $(pkg-config --modversion updatechecker), not $version"
cc -std=c99 -Wall -Wextra -Wpedantic -Werror "${flags[@]}" "$here/every_function.c" "${pkg_config[@]}" \
    -o "$scratch/with-pkg-config" || fail "every_function.c does not build with: $found"
LD_LIBRARY_PATH=$libraries run "$scratch/with-pkg-config" ||
    fail "every_function built with pkg-config fails"
echo "pkg-config builds a host with: $found"

# CMake's build folder gives the host the library's folder (RPATH).
cmake -S "$here/host" -B "$scratch/cmake" -DVERSION="$version" -DCMAKE_PREFIX_PATH="$root$prefix" \
    -DCMAKE_C_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" >"$scratch/cmake.log" 2>&1 ||
    { cat "$scratch/cmake.log" >&2; fail "find_package(UpdateChecker $version) fails"; }
cmake --build "$scratch/cmake" >>"$scratch/cmake.log" 2>&1 ||
    { cat "$scratch/cmake.log" >&2; fail "a host does not build with find_package(UpdateChecker)"; }
found=$(sed -n 's/^UpdateChecker_DIR:PATH=//p' "$scratch/cmake/CMakeCache.txt")
[[ $found == "$libraries/cmake/UpdateChecker" ]] || fail "find_package found $found"
run "$scratch/cmake/every_function" || fail "every_function built with find_package fails"
echo "find_package(UpdateChecker $version) builds a host, from $found"
