#!/usr/bin/env bash
# Serves sample/update.txt on loopback and starts the program with that address,
# so a whole successful check can be seen without a web server of your own.
# The sample writes its date as dd/MM/yyyy, so the program reads dates that way.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh demo

state=build/demo/server
export PORT=${PORT:-48123}
scripts/serve.sh start "$state" "$PWD/sample"
trap 'scripts/serve.sh stop "$state"' EXIT

# LC_ALL would rule over LC_TIME: its value goes to each other category instead.
if [[ -n ${LC_ALL:-} ]]; then
    for category in CTYPE NUMERIC COLLATE MONETARY MESSAGES PAPER NAME ADDRESS TELEPHONE \
        MEASUREMENT IDENTIFICATION; do
        export "LC_$category=$LC_ALL"
    done
    unset LC_ALL
fi
BUILD_DIR=build/demo LC_TIME=en_GB.UTF-8 scripts/run.sh -DUPDATE_CHECKER_INFO_URL="http://127.0.0.1:$PORT/update.txt"
