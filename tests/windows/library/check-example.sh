#!/usr/bin/env bash
# check-example.sh BUILD_DIR PREFIX NGINX_PORT_FILE WEB_ROOT SIGNED_RELEASE_KEYS
# Packs the Windows build in BUILD_DIR into its zip, unpacks it, and builds the
# zip's example host (library/example) with CMake and MinGW-w64 against the
# zip's header and import library, and once more against an import library
# made from the zip's .def file, as a host built with another compiler would.
# Then runs it in Wine's prefix PREFIX, with the zip's DLL beside it, against
# the tests' nginx (its port in NGINX_PORT_FILE, serving WEB_ROOT): a newer
# release, the same version, a failed check, a signed release downloaded and
# verified (its key in SIGNED_RELEASE_KEYS), and a download that does not
# match its hash.
set -euo pipefail
build=$1 prefix=$2 port=$(<"$3") root=$4 keys=$5
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$here/../../..
fail() { echo "check-example.sh: $*" >&2; exit 1; }

scratch=$(mktemp -d)
site=$root/library-example-$$
program="Example Host $$"
cleanup() {
    rm -rf "$scratch" "$site"
    "$source_dir/scripts/windows/wine-prefix.sh" run "$prefix" reg delete \
        "HKCU\\Software\\$program" /f >/dev/null 2>&1 || true
}
trap cleanup EXIT

echo "== The zip, unpacked"
(cd "$build" && cpack -G ZIP -B "$scratch/pack" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
mkdir "$scratch/zip"
(cd "$scratch/zip" && cmake -E tar xf "$scratch/pack"/*-win64.zip)
library=$(find "$scratch/zip" -type d -name library | head -n 1)
[[ -n $library ]] || fail "the zip holds no library folder: $(cd "$scratch/zip" && find . | head)"
for file in updatechecker.dll libupdatechecker.dll.a updatechecker.def updatechecker.h \
    example/check.c example/CMakeLists.txt; do
    [[ -f $library/$file ]] || fail "the zip's library folder lacks $file"
done

echo "== The example, built from the zip"
if ! { cmake -S "$library/example" -B "$scratch/example" \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/MinGW.cmake" &&
    cmake --build "$scratch/example"; } >"$scratch/example.log" 2>&1; then
    cat "$scratch/example.log" >&2
    fail "the example does not build against the zip"
fi
mkdir "$scratch/from-def"
x86_64-w64-mingw32-dlltool -d "$library/updatechecker.def" -l "$scratch/from-def/updatechecker.lib"
x86_64-w64-mingw32-gcc-posix -municode -I"$library" "$library/example/check.c" \
    "$scratch/from-def/updatechecker.lib" -o "$scratch/from-def/check.exe" ||
    fail "the example does not link against an import library made from the .def file"
cp "$library/updatechecker.dll" "$scratch/from-def/"
cmp -s "$scratch/example/updatechecker.dll" "$library/updatechecker.dll" ||
    fail "the example runs beside another DLL than the zip's"

# The files the example checks, on the tests' nginx, with dates in ISO 8601,
# which read alike in every region the prefix may have.
mkdir -p "$site"
release=$root/signed/release.bin
section() { # version [line]
    printf '[update]\n<ver>%s</ver>\n<date>2026-03-15</date>\n' "$1"
    printf '<url>http://127.0.0.1:%s/signed/release.bin</url>\n%s[/update]\n' "$port" "${2:-}"
}
section 9.2.0.1 >"$site/update-newer.txt"
section 1.0.0.0 >"$site/update-same.txt"
section 9.2.0.1 "<sha256>$(printf 'another file' | sha256sum | cut -d' ' -f1)</sha256>
<size>$(stat -c %s "$release")</size>
" >"$site/update-not-matching.txt"
address=http://127.0.0.1:$port/library-example-$$
key=$(sed -n 2p "$keys/publisher.pub")
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# run NAME EXPECTED-STATUS PROGRAM ARGUMENTS...: the example's output in
# $scratch/NAME.out, its exit status checked.
run() {
    local name=$1 expected=$2 status=0
    shift 2
    "$source_dir/scripts/windows/wine-prefix.sh" run "$prefix" "$@" >"$scratch/$name.raw" \
        2>"$scratch/$name.err" || status=$?
    tr -d '\r' <"$scratch/$name.raw" >"$scratch/$name.out"
    ((status == expected)) ||
        { cat "$scratch/$name.out" "$scratch/$name.err" >&2; fail "$name: exit status $status, not $expected"; }
}
says() { # name line: the output holds the line
    grep -qxF -- "$2" "$scratch/$1.out" ||
        { cat "$scratch/$1.out" >&2; fail "$1 does not say: $2"; }
}
says_status() { # name "check: N": the output gives that status, in words
    grep -q -- "^$2 (.\+)\$" "$scratch/$1.out" ||
        { cat "$scratch/$1.out" >&2; fail "$1 does not say: $2"; }
}
check=$scratch/example/check.exe

echo "== A newer release, the same version, a failed check"
run newer 100 "$check" "$program" update 1.0.0.0 "$address/update-newer.txt"
says_status newer "check: 100"
says newer "version: 9.2.0.1"
says newer "date: 2026-03-15"
says newer "signature: none verified"
run newer-from-def 100 "$scratch/from-def/check.exe" "$program" update 1.0.0.0 \
    "$address/update-newer.txt"
cmp -s "$scratch/newer.out" "$scratch/newer-from-def.out" ||
    { diff "$scratch/newer.out" "$scratch/newer-from-def.out" >&2; fail "the two builds differ"; }
run same 0 "$check" "$program" update 9.2.0.1 "$address/update-newer.txt"
says_status same "check: 0"
says same "version: 9.2.0.1"
run same-file 0 "$check" "$program" update 1.0.0.0 "$address/update-same.txt"
says_status same-file "check: 0"
run failed 1 "$check" "$program" update 1.0.0.0 "$address/none.txt"
says_status failed "check: 1"
grep -q '^failure: .' "$scratch/failed.out" || { cat "$scratch/failed.out" >&2; fail "failed: no reason given"; }
run bad-version 2 "$check" "$program" update 1.0 "$address/update-newer.txt"
says_status bad-version "check: 2"

echo "== A signed release downloaded and verified, a download not matching"
mkdir "$scratch/downloads"
run verified 0 "$check" "$program" update 1.0.0.0 "http://127.0.0.1:$port/signed/update.txt" \
    "$key" "$(windows_path "$scratch/downloads")"
says_status verified "check: 100"
says verified "signature: verified"
says_status verified "download: 0"
kept=$(sed -n 's/^kept: //p' "$scratch/verified.out")
[[ $kept == "$(windows_path "$scratch/downloads")\\"* ]] ||
    { cat "$scratch/verified.out" >&2; fail "verified: not kept in the folder given: $kept"; }
kept_file=${kept#Z:}
cmp "${kept_file//\\//}" "$release" || fail "verified: the kept file is not the release"

mkdir "$scratch/not-matching"
run not-matching 3 "$check" "$program" update 1.0.0.0 "$address/update-not-matching.txt" "" \
    "$(windows_path "$scratch/not-matching")"
says_status not-matching "check: 100"
says_status not-matching "download: 3"
! grep -q '^kept:' "$scratch/not-matching.out" || fail "not-matching: a kept path given"
[[ -z $(ls -A "$scratch/not-matching") ]] ||
    fail "not-matching: the folder holds $(ls -A "$scratch/not-matching")"
echo "the example built from the zip checked, downloaded and refused as it should"
