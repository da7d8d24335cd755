#!/usr/bin/env bash
# scripts/test/preload.sh LIBRARY COMMAND [ARGUMENTS...] — runs COMMAND with LIBRARY (the
# tests' probe) preloaded into it alone. LD_PRELOAD splits at blanks: the
# library's folder, which may hold one, goes in LD_LIBRARY_PATH, and LD_PRELOAD
# names only the file.
set -euo pipefail
library=$1
shift
LD_LIBRARY_PATH="$(dirname "$library")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    LD_PRELOAD=$(basename "$library") exec "$@"
