#!/usr/bin/env bash
# CheckAbi.sh LIBRARY HEADER BASELINES [--write] — compares the ABI of
# LIBRARY, a build with debug information, with the baseline kept for its
# SONAME in BASELINES (libupdatechecker.so.0.abi for libupdatechecker.so.0),
# counting only the types that the public header HEADER declares. A host
# built against the baseline must still run: a function added passes, and so
# does a struct that grows by fields after its old end, as the header allows;
# a function removed or changed, a field removed, moved or retyped fails,
# until the SONAME moves and a baseline is made for the new one. With
# --write, makes or refreshes the baseline of LIBRARY's SONAME instead.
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
# abidiff gives 0 for no change, 4 for a change, 8 more for a removed function,
# and 1 or 2 for an error of its own.
status=0
report=$(abidiff --exported-interfaces-only --no-added-syms --headers-dir2 "$public" \
    "$baseline" "$library" 2>&1) || status=$?
if ((status == 0)); then
    echo "The ABI of $soname is that of $baseline, or adds to it"
    exit 0
fi
# A change passes when each line of its report is a step towards a struct
# that grew, or a field added at or after the struct's old end. Anything
# else, a line this does not know among them, fails. (abigail's own
# suppression of fields added at the end also passes a field retyped or
# moved without a field removed.)
if ((status == 4)) && awk '
    function other() { exit 1 }
    { line = $0; sub(/^ +/, "", line) }
    line == "" { next }
    line ~ /^Functions changes summary: 0 Removed, [0-9]+ Changed( \([0-9]+ filtered out\))?, 0 Added( \([0-9]+ filtered out\))? functions?$/ { next }
    line ~ /^Variables changes summary: 0 Removed, 0 Changed, 0 Added variables?$/ { next }
    line ~ /^[0-9]+ functions? with some indirect sub-type changes?:$/ { next }
    line ~ /^\[C\] .function .*has some indirect sub-type changes:$/ { next }
    line ~ /^parameter [0-9]+ of type .* has sub-type changes:$/ { next }
    line ~ /^return type changed:$/ { next }
    line ~ /^in (pointed to|unqualified underlying) type .*:$/ { next }
    line ~ /^underlying type .* changed:$/ { old = -1; next }
    line ~ /^type size changed from [0-9]+ to [0-9]+ \(in bits\)$/ {
        split(line, word, " ")
        old = word[5] + 0
        if (word[7] + 0 <= old) other()
        next
    }
    line ~ /^[0-9]+ data member insertions?:$/ { next }
    line ~ /^.*, at offset [0-9]+ \(in bits\)( at [^ ]+)?$/ {
        match(line, /at offset [0-9]+/)
        if (old < 0 || substr(line, RSTART + 10, RLENGTH - 10) + 0 < old) other()
        next
    }
    { other() }' <<<"$report"; then
    echo "The ABI of $soname keeps every promise of $baseline: its structs grow at their end"
    exit 0
fi
echo "$report" >&2
fail "the ABI of $soname breaks what $baseline promised: undo the change, or move the SONAME
  (SOVERSION in unix/library/package/Install.cmake) and make a baseline for the new one"
