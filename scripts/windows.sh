#!/usr/bin/env bash
# Installs what the Windows build needs, cross-builds it into build-windows/
# with MinGW-w64 and runs its tests there under Wine. libsodium is built for
# Windows from Debian's own source package once, and kept in
# build-windows/sodium. Arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows
build=build-windows
sodium=$PWD/$build/sodium

if [[ ! -f $sodium/lib/libsodium.a ]]; then
    echo "== libsodium for Windows, from Debian's source package"
    # autotools cannot build in a folder whose path holds a blank: a scratch
    # folder does the work, the build folder keeps the result.
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    # The source comes through an apt configuration of its own, from the
    # archive this machine installs libsodium from, so that the machine's own
    # sources and lists stay as they were.
    archive=$(apt-cache policy libsodium-dev | awk '/^ +[0-9]+ https?:/ { print $2, $3; exit }')
    [[ -n $archive ]] || { echo "windows.sh: no archive serves libsodium-dev" >&2; exit 1; }
    read -r uri suite <<<"$archive"
    echo "deb-src $uri ${suite%%/*} main" >"$scratch/sources.list"
    mkdir -p "$scratch/lists/partial" "$scratch/cache/archives/partial"
    apt=(apt-get -o "Dir::Etc::SourceList=$scratch/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$scratch/lists" -o "Dir::Cache=$scratch/cache")
    "${apt[@]}" update >"$scratch/update.log" 2>&1 || { cat "$scratch/update.log" >&2; exit 1; }
    (cd "$scratch" && "${apt[@]}" source libsodium >source.log 2>&1) ||
        { cat "$scratch/source.log" >&2; exit 1; }
    source_dir=$(find "$scratch" -maxdepth 1 -type d -name 'libsodium-*' | head -n 1)
    (
        cd "$source_dir"
        autoreconf -fi
        ./configure --host=x86_64-w64-mingw32 --disable-shared --enable-static \
            --prefix="$scratch/prefix" CC=x86_64-w64-mingw32-gcc-posix
        make -j"$(nproc)"
        make install
    ) >"$scratch/build.log" 2>&1 || { tail -n 40 "$scratch/build.log" >&2; exit 1; }
    rm -rf "$sodium"
    mkdir -p "$sodium/lib"
    cp -r "$scratch/prefix/include" "$sodium/"
    cp "$scratch/prefix/lib/libsodium.a" "$sodium/lib/"
fi

echo "== The Windows build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW.cmake -DUPDATE_CHECKER_SODIUM_PREFIX="$sodium" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"

echo "== The Windows tests, under Wine"
# The prefix and its server are ready before the test runner looks for tests.
scripts/wine-prefix.sh start "$PWD/$build/wine" "$PWD/$build/tests/hold_desktop.exe"
trap 'scripts/wine-prefix.sh stop "$PWD/$build/wine"' EXIT
(cd "$build" && ctest --output-on-failure --no-tests=error -j"$(nproc)")
