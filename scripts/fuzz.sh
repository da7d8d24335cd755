#!/usr/bin/env bash
# fuzz.sh [SECONDS] — builds the fuzz targets with clang and runs each for
# SECONDS (default 600) on a copy of its seed corpus in build-fuzz/corpus.
# Exits non-zero when a target finds a fault; its input is left in build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

scripts/install-deps.sh test
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DUPDATE_CHECKER_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"

for target in Version:version Date:date UpdateInfo:update-info; do
    name=${target%%:*}
    corpus=build-fuzz/corpus/${target##*:}
    mkdir -p "$corpus"
    echo "== ${name}Fuzzer for ${seconds}s"
    (cd build-fuzz && "tests/fuzz/${name}Fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        "../$corpus" "../tests/fuzz/corpus/${target##*:}" 2>&1 | grep -E "^(#|stat::|==|SUMMARY|Done)" | tail -12)
done
