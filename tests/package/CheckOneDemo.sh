#!/usr/bin/env bash
# CheckOneDemo.sh SOURCE_DIR SCRATCH — a demo started while another runs in
# its folder says so and ends at once, leaving what the other serves as it
# was: it would stop the other's server and sign its file with another key.
set -euo pipefail
source=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/demo"
echo "the running demo's file" >"$scratch/demo/served"
# This script stands for the demo that runs, holding the folder as it does.
exec {lock}>>"$scratch/demo/lock"
flock -n "$lock"
status=0
error=$(DEMO_DIR="$scratch/demo" timeout 60 "$source/scripts/demo/linux.sh" {lock}>&- 2>&1 >/dev/null) ||
    status=$?
if [[ $status != 1 || $error != "demo/linux.sh: a demo already runs in $scratch/demo: end it first" ]]; then
    echo "a second demo in the folder of a running one ended with status $status, saying: $error" >&2
    exit 1
fi
left=$(ls "$scratch/demo" | tr '\n' ' ')
if [[ $left != "lock served " || $(cat "$scratch/demo/served") != "the running demo's file" ]]; then
    echo "a second demo changed the folder of the running one: $left" >&2
    exit 1
fi
rm -rf "$scratch"
