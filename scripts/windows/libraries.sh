#!/usr/bin/env bash
# scripts/windows/libraries.sh PREFIX PACKAGE...
# Cross-builds Debian's source packages PACKAGE... (libsodium, benchmark) for
# 64-bit Windows with MinGW-w64, as static libraries, and installs them into
# PREFIX. Each is built once: a package PREFIX already holds is kept.
set -euo pipefail
cd "$(dirname "$0")/../.."
prefix=$1
shift
toolchain=$PWD/cmake/MinGW.cmake

wanted=()
for package; do
    [[ -f $prefix/built/$package ]] || wanted+=("$package")
done
((${#wanted[@]})) || exit 0

# autotools cannot build in a folder whose path holds a blank: a scratch folder
# does the work, PREFIX keeps the result. Its name is mapped away in what is
# compiled, so that the programs linked with these libraries are the same
# bytes wherever they are built.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export CFLAGS="-O2 -ffile-prefix-map=$scratch=." CXXFLAGS="-O2 -ffile-prefix-map=$scratch=."
# The sources come through an apt configuration of their own, from the archive
# this machine installs its packages from, so that the machine's own sources
# and lists stay as they were.
archive=$(apt-cache policy libsodium-dev | awk '/^ +[0-9]+ https?:/ { print $2, $3; exit }')
[[ -n $archive ]] || { echo "scripts/windows/libraries.sh: no archive serves libsodium-dev" >&2; exit 1; }
read -r uri suite <<<"$archive"
echo "deb-src $uri ${suite%%/*} main" >"$scratch/sources.list"
mkdir -p "$scratch/lists/partial" "$scratch/cache/archives/partial"
apt=(apt-get -o "Dir::Etc::SourceList=$scratch/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$scratch/lists" -o "Dir::Cache=$scratch/cache")
"${apt[@]}" update >"$scratch/update.log" 2>&1 || { cat "$scratch/update.log" >&2; exit 1; }

for package in "${wanted[@]}"; do
    echo "== $package for Windows, from Debian's source package"
    work=$scratch/$package
    mkdir -p "$work"
    (cd "$work" && "${apt[@]}" source "$package" >source.log 2>&1) ||
        { cat "$work/source.log" >&2; exit 1; }
    source_dir=$(find "$work" -maxdepth 1 -type d -name "$package-*" | head -n 1)
    version=${source_dir##*-}
    (
        cd "$source_dir"
        case $package in
        libsodium)
            autoreconf -fi
            ./configure --host=x86_64-w64-mingw32 --disable-shared --enable-static \
                --prefix="$work/prefix" CC=x86_64-w64-mingw32-gcc-posix
            make -j"$(nproc)"
            make install
            ;;
        benchmark)
            # Its version comes from git, which a source package is not.
            cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
                -DGIT_VERSION="$version" -DBENCHMARK_ENABLE_TESTING=OFF \
                -DBENCHMARK_ENABLE_WERROR=OFF -DCMAKE_INSTALL_PREFIX="$work/prefix"
            cmake --build build -j"$(nproc)"
            cmake --install build
            ;;
        *)
            echo "scripts/windows/libraries.sh: no recipe for $package" >&2
            exit 2
            ;;
        esac
    ) >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
    mkdir -p "$prefix/built"
    cp -r "$work/prefix/include" "$work/prefix/lib" "$prefix/"
    touch "$prefix/built/$package"
done
