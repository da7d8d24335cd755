#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them: the check's latency
# beside a plain libcurl GET, and start-up time and memory under Xvfb.
# STARTUP_RUNS sets how many times each program is started (default 40).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh bench
# The program verifies signatures as a publisher's build does: a throwaway key.
mkdir -p build-bench/keys
minisign -G -W -f -p build-bench/keys/bench.pub -s build-bench/keys/bench.key >/dev/null
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DUPDATE_CHECKER_BENCH=ON \
    -DUPDATE_CHECKER_PUBLIC_KEYS="$(sed -n 2p build-bench/keys/bench.pub)" >/dev/null
cmake --build build-bench -j"$(nproc)"

echo "== The check beside a plain GET (median of single runs)"
build-bench/bench/check_latency_bench --benchmark_filter='/median$|.' 2>&1 | grep -E "median|^Benchmark|^-"

echo "== Start-up under Xvfb (programs alternated, medians)"
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 1
DISPLAY=$display build-bench/bench/startup/startup-probe "${STARTUP_RUNS:-40}" \
    build-bench/app/update-checker build-bench/bench/startup/layout-only \
    build-bench/bench/startup/bare-window
