#!/usr/bin/env bash
# scripts/windows/icon.sh
# Makes windows/app/update-checker.ico, the Windows program's icon, from the
# program's own picture (unix/app/update-checker.svg): one PNG image for each
# size Windows asks for, in an icon file. Run it again when the picture changes;
# the build uses the icon file as it is committed.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build/install-deps.sh icon

sizes=(16 24 32 48 64 256)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for size in "${sizes[@]}"; do
    rsvg-convert -w "$size" -h "$size" unix/app/update-checker.svg -o "$scratch/$size.png"
done

# Little-endian 16- and 32-bit numbers, as bytes.
u16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
u32() { u16 $(($1 & 65535)); u16 $(($1 >> 16 & 65535)); }

icon=windows/app/update-checker.ico
{
    # The header: reserved, type 1 (icon), the number of images.
    u16 0; u16 1; u16 ${#sizes[@]}
    offset=$((6 + 16 * ${#sizes[@]}))
    for size in "${sizes[@]}"; do
        bytes=$(stat -c %s "$scratch/$size.png")
        # Width and height (0 stands for 256), no palette, one plane, 32 bits.
        printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size & 255)))\\x00\\x00"
        u16 1; u16 32; u32 "$bytes"; u32 "$offset"
        offset=$((offset + bytes))
    done
    for size in "${sizes[@]}"; do
        cat "$scratch/$size.png"
    done
} >"$icon"
echo "made $icon"
