#!/usr/bin/env bash
# at-high-dpi.sh PREFIX DESKTOP_HOLDER WINDOW_TESTS
# Runs the window's placement tests (WINDOW_TESTS, a GoogleTest program) in a
# Wine prefix of their own, PREFIX, at 150 % and at 200 % (144 and 192 DPI):
# the DPI is the whole prefix's setting, which the other Windows tests, run
# side by side at 96 DPI, must not see.
set -euo pipefail
prefix=$1 holder=$2 tests=$3
wine_prefix=$(cd "$(dirname "$0")/../../../scripts" && pwd)/windows/wine-prefix.sh
trap '"$wine_prefix" stop "$prefix"' EXIT
for dpi in 144 192; do
    "$wine_prefix" start "$prefix" "$holder"
    for key in 'HKCU\Control Panel\Desktop' \
        'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        "$wine_prefix" run "$prefix" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    done
    # Wine reads the DPI as its server starts.
    "$wine_prefix" stop "$prefix"
    "$wine_prefix" start "$prefix" "$holder"
    echo "== at $dpi DPI"
    filter=Window.IsAFixedDialogOfTheFormsSize:Window.PlacesEveryControlWhereTheFormHasIt
    filter+=:Window.TheAutomaticChecksBoxShowsItsWholeCaption
    filter+=:WindowCheck.AClickRunsTheCheckAndFillsTheNewFields
    "$wine_prefix" run "$prefix" "$tests" --gtest_filter="$filter" >"$prefix.log" 2>&1 ||
        { cat "$prefix.log"; exit 1; }
    # All four ran: a renamed test would otherwise leave nothing to fail.
    grep -q 'PASSED.*4 tests' "$prefix.log" || { cat "$prefix.log"; exit 1; }
    "$wine_prefix" stop "$prefix"
done
