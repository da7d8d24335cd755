#!/usr/bin/env bash
# CheckAbiCases.sh CHECK HEADER MAP SCRATCH — the ABI check
# (CHECK, tests/package/library/CheckAbi.sh) tells what a host built against
# the baseline still runs with from what breaks it: a stand-in library
# (Fixture.c, linked with the library's version script MAP) is built against
# HEADER, its ABI written as the baseline, then built again against a copy of
# HEADER that each case changes, and checked.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$1
header=$2
map=$3
scratch=$4
fail() {
    echo "CheckAbiCases: $*" >&2
    exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/baselines"

build() { # folder sed-script cc-flags...
    local folder=$scratch/$1 script=$2
    shift 2
    mkdir -p "$folder"
    sed "$script" "$header" >"$folder/updatechecker.h"
    cc -std=c99 -g -O0 -fPIC -shared -DUPDATECHECKER_BUILDING -I"$folder" "$@" "$here/Fixture.c" \
        -Wl,-soname,libupdatechecker.so.0 "-Wl,--version-script=$map" -o "$folder/libupdatechecker.so.0"
}

build baseline ''
"$check" "$scratch/baseline/libupdatechecker.so.0" "$scratch/baseline/updatechecker.h" \
    "$scratch/baselines" --write >/dev/null

# name | what sed does to the header | compiler flags | passes
cases=(
    "nothing changed|||pass"
    "a function added||-DFIXTURE_ADDED|pass"
    "a field added at the end of uc_release|s/^} uc_release;/    int fixture_field;\n&/||pass"
    "a field added at the end of uc_config|s/^} uc_config;/    int fixture_field;\n&/||pass"
    "a function added and a field at the end|s/^} uc_release;/    int fixture_field;\n&/|-DFIXTURE_ADDED|pass"
    "a function removed||-DFIXTURE_DROPPED|fail"
    "a field removed from uc_release|/^    const char\* notes; /d||fail"
    "a field added before the end of uc_release|s/^    const char\* notes; /    int fixture_field;\n&/||fail"
    "a field of uc_release retyped|s/^    int signature_verified; /    long long signature_verified; /||fail"
    "a field of uc_release grown, moving those after it|s/^    const char\* notes; /    char notes[16]; /||fail"
    "a field grown and one added at the end|s/^    const char\* notes; /    char notes[16]; /; s/^} uc_release;/    int fixture_field;\n&/||fail"
    "a field removed from uc_config|/^    const char\* section; /d||fail"
)
wrong=0
n=0
for row in "${cases[@]}"; do
    IFS='|' read -r name script flags expected <<<"$row"
    folder=case$((++n))
    # shellcheck disable=SC2086 # no flags, or one
    build "$folder" "$script" $flags
    # A change that no longer applies to the header would test nothing.
    if [[ -n $script ]] && cmp -s "$header" "$scratch/$folder/updatechecker.h"; then
        fail "the case '$name' no longer changes the header"
    fi
    if "$check" "$scratch/$folder/libupdatechecker.so.0" "$scratch/$folder/updatechecker.h" \
        "$scratch/baselines" >"$scratch/$folder.log" 2>&1; then
        found=pass
    else
        found=fail
    fi
    if [[ $found == "$expected" ]]; then
        echo "$name: the check says $found, as it must"
    else
        echo "$name: the check says $found, where it must say $expected:" >&2
        cat "$scratch/$folder.log" >&2
        wrong=1
    fi
done
((wrong == 0)) || fail "the ABI check misjudges a change"
