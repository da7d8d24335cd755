#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them: the check's latency
# beside a plain libcurl GET, verifying a signature, reading addresses,
# reading a section with release notes, a downloaded file's safe name, a
# script's --check process beside the curl command, SHA-256
# beside OpenSSL's and libsodium's, a verified download beside a plain GET and
# openssl dgst, start-up time and memory under Xvfb, a start at log-in that is
# not due beside a program that reads one setting, and under Wine: the Windows
# check's latency (from the window and for scripts) beside a plain WinHTTP GET,
# SHA-256 (CNG) beside libsodium's, the Windows download, the Windows
# program's start-up beside a bare dialog, and its start at log-on with no
# check due beside a program that reads one setting.
# STARTUP_RUNS sets how many times each program is started (default 40);
# CHECK_PROBE_RUNS how many times --check and curl are (default 200).
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/build/install-deps.sh bench
# Qt's programs want a runtime folder of the user's, as a desktop session has.
mkdir -p build-bench/runtime
chmod 700 build-bench/runtime
export XDG_RUNTIME_DIR=$PWD/build-bench/runtime
# The program verifies signatures as a publisher's build does: a throwaway key.
mkdir -p build-bench/keys
minisign -G -W -f -p build-bench/keys/bench.pub -s build-bench/keys/bench.key >/dev/null
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DUPDATE_CHECKER_BENCH=ON \
    -DUPDATE_CHECKER_PUBLIC_KEYS="$(sed -n 2p build-bench/keys/bench.pub)" >/dev/null
cmake --build build-bench -j"$(nproc)"

echo "== The check beside a plain GET (single runs alternated, medians)"
build-bench/bench/check_latency_bench

echo "== Verifying a signature in a file of 1 MiB, ordinary and hostile"
build-bench/bench/verify_bench 2>&1 | grep -E "^[A-Z]|^-"

echo "== Reading an address, ordinary and hostile ones of 1 MiB"
build-bench/bench/address_bench 2>&1 | grep -E "^[A-Z]|^-"
echo "== Reading a section in a file of 1 MiB, ordinary and with hostile release notes"
build-bench/bench/update_info_bench 2>&1 | grep -E "^[A-Z]|^-"

echo "== A downloaded file's safe name from a segment of 1 MiB, ordinary and hostile"
build-bench/bench/download_name_bench 2>&1 | grep -E "^[A-Z]|^-"

echo "== Hashing 256 MiB in memory: the program's SHA-256 beside OpenSSL's and libsodium's (alternated, medians)"
build-bench/bench/sha256_bench

echo "== A verified download of 256 MiB beside a plain GET to disk and openssl dgst -sha256 (alternated, medians)"
build-bench/bench/download_bench 2>/dev/null

echo "== Start-up under Xvfb (programs alternated, medians)"
# Xvfb picks a free display and writes its number once it is ready.
display_file=$(mktemp)
xvfb=
trap '[[ -n $xvfb ]] && kill $xvfb; rm -f "$display_file"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" </dev/null >/dev/null 2>&1 &
xvfb=$!
for ((tries = 0; tries < 100; ++tries)); do
    [[ -s $display_file ]] && break
    sleep 0.1
done
[[ -s $display_file ]] || { echo "bench.sh: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(<"$display_file") build-bench/bench/startup/startup-probe "${STARTUP_RUNS:-40}" \
    build-bench/app/update-checker build-bench/bench/startup/layout-only \
    build-bench/bench/startup/bare-window
kill $xvfb
xvfb=
rm -f "$display_file"
trap - EXIT

echo "== A script's --check, as a process, beside curl -s -o /dev/null fetching the same file (alternated, medians)"
# The file is signed with the build's throwaway key under the name the check
# fetches, so that the check believes it.
check_file=build-bench/check-probe/update.txt
mkdir -p "${check_file%/*}/signed"
printf '%s' '[update]<ver>9.0.0.0</ver><date>2026-01-01</date><url>http://e/x</url>[/update]' \
    >"${check_file%/*}/signed/update.txt"
minisign -S -s build-bench/keys/bench.key -m "${check_file%/*}/signed/update.txt" >/dev/null
cat "${check_file%/*}/signed/update.txt" "${check_file%/*}/signed/update.txt.minisig" >"$check_file"
build-bench/bench/console/check-probe "${CHECK_PROBE_RUNS:-200}" build-bench/app/update-checker \
    "$check_file"

echo "== Reading the user's settings, ordinary and hostile"
build-bench/bench/background/settings_bench 2>&1 | grep -E "^[A-Z]|^-"

echo "== Reading an autostart entry of 64 KiB, ordinary and hostile"
build-bench/bench/background/autostart_entry_bench 2>&1 | grep -E "^[A-Z]|^-"

echo "== A start at log-in that is not due, beside a program that reads one setting (medians)"
build-bench/bench/background/not-due-probe 200 build-bench/app/update-checker \
    build-bench/bench/background/read-one-setting

echo "== The Windows check, from the window and for scripts, beside a plain WinHTTP GET, under Wine (single runs alternated, medians)"
# The libraries built for Windows are kept with the Windows build's.
LIBRARIES=build-windows/libraries scripts/windows/configure.sh build-windows-bench \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DUPDATE_CHECKER_BENCH=ON
cmake --build build-windows-bench -j"$(nproc)"
prefix=$PWD/build-windows-bench/wine
trap 'scripts/windows/wine-prefix.sh stop "$prefix"' EXIT
scripts/windows/wine-prefix.sh start "$prefix"
# Wine's output goes to a file, never a pipe that a process of Wine's could hold.
scripts/windows/wine-prefix.sh run "$prefix" build-windows-bench/bench/windows/check_latency_bench.exe \
    >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; exit 1; }
cat "$prefix.log"

echo "== Hashing 256 MiB in memory on Windows: the program's SHA-256 (CNG) beside libsodium's, under Wine (alternated, medians)"
scripts/windows/wine-prefix.sh run "$prefix" build-windows-bench/bench/windows/sha256_bench.exe \
    >"$prefix-sha256.log" 2>&1 || { cat "$prefix-sha256.log" >&2; exit 1; }
cat "$prefix-sha256.log"

echo "== The Windows download of 256 MiB beside a plain WinHTTP GET to disk and its SHA-256, under Wine (alternated, medians)"
scripts/windows/wine-prefix.sh run "$prefix" build-windows-bench/bench/windows/download_bench.exe \
    >"$prefix-download.log" 2>&1 || { cat "$prefix-download.log" >&2; exit 1; }
cat "$prefix-download.log"

echo "== Windows start-up under Wine and Xvfb (programs alternated, medians)"
windows_bench=Z:$PWD/build-windows-bench
scripts/windows/wine-prefix.sh run "$prefix" build-windows-bench/bench/windows/startup/startup_probe.exe \
    "${STARTUP_RUNS:-40}" "$windows_bench/app/update-checker.exe" \
    "$windows_bench/bench/windows/startup/bare_dialog.exe" >"$prefix-startup.log" 2>&1 ||
    { cat "$prefix-startup.log" >&2; exit 1; }
cat "$prefix-startup.log"

echo "== A Windows start at log-on with no check due, beside a program that reads one setting, under Wine (alternated, medians)"
# Automatic checks on, the last one just made: the start reads its settings
# and ends.
settings="HKCU\\Software\\$(scripts/build/cache-value.sh build-windows-bench UPDATE_CHECKER_AUTHOR)"
settings+="\\$(scripts/build/cache-value.sh build-windows-bench UPDATE_CHECKER_TITLE)"
scripts/windows/wine-prefix.sh run "$prefix" reg add "$settings" /v AutomaticChecks /t REG_DWORD /d 1 /f \
    >/dev/null 2>&1
scripts/windows/wine-prefix.sh run "$prefix" reg add "$settings" /v LastBackgroundCheck /t REG_QWORD \
    /d "$(date +%s)" /f >/dev/null 2>&1
scripts/windows/wine-prefix.sh run "$prefix" build-windows-bench/bench/windows/startup/exit_probe.exe \
    "${STARTUP_RUNS:-40}" "\"$windows_bench/app/update-checker.exe\" --background" \
    "$windows_bench/bench/windows/startup/read_one_setting.exe" >"$prefix-not-due.log" 2>&1 ||
    { cat "$prefix-not-due.log" >&2; exit 1; }
cat "$prefix-not-due.log"
