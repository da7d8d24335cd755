#!/usr/bin/env bash
# scripts/demo/serve-sample.sh start|stop DIR | run DIR COMMAND [ARGUMENT...]
# start: serves DIR/www with a private nginx on a free loopback port (or PORT),
# each answer at 2 MiB a second so that a download's progress shows, publishes
# the signed sample there (scripts/demo/sign-sample.sh) and prints the build
# settings of a program that checks it, one a line: its address and the
# throwaway public key. stop: stops that server. run: starts it, runs COMMAND
# with its arguments and those settings after them, and stops it when COMMAND
# ends, giving COMMAND's exit status.
set -euo pipefail
cd "$(dirname "$0")/../.."
action=$1 dir=$2
state=$dir/server

case $action in
stop)
    exec scripts/test/serve.sh stop "$state"
    ;;
run)
    shift 2
    (($# > 0)) || { echo "usage: $0 run DIR COMMAND [ARGUMENT...]" >&2; exit 2; }
    trap 'scripts/test/serve.sh stop "$state"' EXIT
    served=$(scripts/demo/serve-sample.sh start "$dir")
    mapfile -t settings <<<"$served"
    "$@" "${settings[@]}"
    ;;
start)
    mkdir -p "$dir/www"
    # Its line says where it serves; standard output is the settings'.
    LIMIT_RATE=2m scripts/test/serve.sh start "$state" "$dir/www" >&2
    port=$(cat "$state/port")
    public_key=$(scripts/demo/sign-sample.sh "$dir" "$port")
    echo "-DUPDATE_CHECKER_INFO_URL=http://127.0.0.1:$port/update.txt"
    echo "-DUPDATE_CHECKER_PUBLIC_KEYS=$public_key"
    ;;
*)
    echo "usage: $0 start|stop DIR | run DIR COMMAND [ARGUMENT...]" >&2
    exit 2
    ;;
esac
