#!/usr/bin/env bash
# scripts/package/compare-signed.sh SIGNED UNSIGNED
# Says whether the Authenticode-signed Windows program SIGNED is the program
# UNSIGNED once its signature is taken off, as a signed release is compared
# with a rebuild of its commit. Taking a signature off with osslsigncode gives
# back the unsigned file byte for byte; should it not, the two are compared
# after the two things signing may change outside the signature: the PE
# header's checksum, which is zeroed in both, and the zero bytes that pad the
# file to a multiple of 8 before the signature, which are dropped.
set -euo pipefail
signed=$1 unsigned=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

osslsigncode remove-signature -in "$signed" -out "$scratch/removed" >"$scratch/log" 2>&1 ||
    { cat "$scratch/log" >&2; echo "scripts/package/compare-signed.sh: $signed has no signature to take off" >&2; exit 1; }
if cmp -s "$scratch/removed" "$unsigned"; then
    echo "$signed is $unsigned, byte for byte, once unsigned"
    exit 0
fi

without_checksum() { # file copy
    cp "$1" "$2"
    local header
    header=$(od -An -tu4 -j60 -N4 "$2" | tr -d ' ')
    printf '\0\0\0\0' | dd of="$2" bs=1 seek=$((header + 88)) conv=notrunc status=none
}
without_checksum "$scratch/removed" "$scratch/removed.normal"
without_checksum "$unsigned" "$scratch/unsigned.normal"
size=$(stat -c %s "$scratch/unsigned.normal")
padding=$(($(stat -c %s "$scratch/removed.normal") - size))
if ((padding >= 0 && padding < 8)) &&
    [[ -z $(tail -c "+$((size + 1))" "$scratch/removed.normal" | tr -d '\0') ]]; then
    truncate -s "$size" "$scratch/removed.normal"
    if cmp -s "$scratch/removed.normal" "$scratch/unsigned.normal"; then
        echo "$signed is $unsigned once unsigned, but for the PE checksum and $padding bytes of padding"
        exit 0
    fi
fi
echo "scripts/package/compare-signed.sh: $signed is not $unsigned once unsigned" >&2
exit 1
