#!/usr/bin/env bash
# scripts/build/cache-value.sh BUILD_DIR NAME
# Prints the value of the setting NAME in the CMake cache of BUILD_DIR, such as
# UPDATE_CHECKER_NAME, the program's file name; nothing when it has none.
set -euo pipefail
sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
