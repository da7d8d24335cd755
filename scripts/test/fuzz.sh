#!/usr/bin/env bash
# scripts/test/fuzz.sh [SECONDS] — builds the fuzz targets with clang and runs each for
# SECONDS (default 600) on a copy of its seed corpus in build-fuzz/corpus.
# Inputs go up to the size of the largest body a server may send, 1 MiB, and
# any input that takes more than a few seconds is a fault: outside input must
# cost time linear in its size.
# Each target's whole output goes to build-fuzz/NAME.log; when a target finds a
# fault, its whole report is printed and the script fails, the input left in build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-600}

scripts/build/install-deps.sh test
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DUPDATE_CHECKER_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"

# The note reader's seeds: a real executable, whole and cut at telling places.
seeds=build-fuzz/seeds/version-note
mkdir -p "$seeds"
cp build-fuzz/tests/fuzz/stamped_seed "$seeds/whole"
size=$(stat -c %s "$seeds/whole")
for cut in 64 $((size / 2)) $((size - 1)); do
    head -c "$cut" "$seeds/whole" >"$seeds/cut-$cut"
done

for target in Version:version Date:date UpdateInfo:update-info VersionNote:version-note \
    SignedFile:signed-file Address:address DownloadName:download-name DesktopEntry:desktop-entry \
    Library:library; do
    name=${target%%:*}
    corpus=build-fuzz/corpus/${target##*:}
    seed=tests/fuzz/corpus/${target##*:}
    [[ -d $seed ]] || seed=$seeds
    log=build-fuzz/$name.log
    mkdir -p "$corpus"
    echo "== ${name}Fuzzer for ${seconds}s"
    if ! (cd build-fuzz && "tests/fuzz/${name}Fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        -max_len=1048576 -timeout=10 \
        "../$corpus" "../$seed" >"../$log" 2>&1); then
        cat "$log"
        echo "== ${name}Fuzzer found a fault: its whole report is above and in $log" >&2
        exit 1
    fi
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)" "$log"
done
