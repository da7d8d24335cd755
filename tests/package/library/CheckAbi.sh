#!/usr/bin/env bash
# CheckAbi.sh LIBRARY HEADER BASELINES [--write] — compares the ABI of
# LIBRARY, a build with debug information, with the baseline kept for its
# SONAME in BASELINES (libupdatechecker.so.0.abi for libupdatechecker.so.0),
# counting only the types that the public header HEADER declares. A host
# built against the baseline must still run: a function added, or a field
# added at the end of a struct (BASELINES/compatible.abignore), passes; a
# function removed or changed, a field removed, moved or retyped fails, until
# the SONAME moves and a baseline is made for the new one. With --write, makes
# or refreshes the baseline of LIBRARY's SONAME instead.
set -euo pipefail
library=$1
header=$2
baselines=$3
fail() {
    echo "CheckAbi: $*" >&2
    exit 1
}

soname=$(readelf -dW "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
[[ -n $soname ]] || fail "$library has no SONAME"
# Without debug information abidiff would see the symbols alone, and no type.
readelf -SW "$library" | grep -q '\.debug_info' ||
    fail "$library has no debug information: build it with -g (Debug or RelWithDebInfo)"
baseline=$baselines/$soname.abi
# abigail tells a public type by the name of the header that declares it,
# which it looks for in a folder of public headers: this one holds HEADER
# alone.
public=$(mktemp -d)
trap 'rm -rf "$public"' EXIT
cp "$header" "$public/"

if [[ ${4:-} == --write ]]; then
    abidw --headers-dir "$public" --exported-interfaces-only --no-corpus-path --no-comp-dir-path \
        --no-elf-needed --out-file "$baseline" "$library"
    echo "Wrote the ABI of $soname to $baseline"
    exit 0
fi

[[ -f $baseline ]] || fail "no baseline for $soname: a new SONAME needs its own, made with
  cmake --build <build folder> --target abi_baseline"
# Any status but 0 fails: abidiff gives 4 for a change it still reports once
# the additions and the compatible changes are left out, 8 more for a removed
# function, and 1 or 2 for an error of its own.
if report=$(abidiff --exported-interfaces-only --no-added-syms \
    --suppressions "$baselines/compatible.abignore" --headers-dir2 "$public" "$baseline" "$library" 2>&1); then
    echo "The ABI of $soname keeps every promise of $baseline"
    exit 0
fi
echo "$report" >&2
fail "the ABI of $soname breaks what $baseline promised: undo the change, or move the SONAME
  (SOVERSION in unix/library/package/Install.cmake) and make a baseline for the new one"
