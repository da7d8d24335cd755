#!/usr/bin/env bash
# serve-sample.sh start|stop DIR
# start: serves DIR/www with a private nginx on a free loopback port (or PORT),
# each answer at 2 MiB a second so that a download's progress shows, publishes
# the signed sample there (scripts/sign-sample.sh) and prints the build
# settings of a program that checks it, one a line: its address and the
# throwaway public key. stop: stops that server.
set -euo pipefail
cd "$(dirname "$0")/.."
action=$1 dir=$2
state=$dir/server

case $action in
stop)
    exec scripts/serve.sh stop "$state"
    ;;
start)
    mkdir -p "$dir/www"
    # Its line says where it serves; standard output is the settings'.
    LIMIT_RATE=2m scripts/serve.sh start "$state" "$dir/www" >&2
    port=$(cat "$state/port")
    public_key=$(scripts/sign-sample.sh "$dir" "$port")
    echo "-DUPDATE_CHECKER_INFO_URL=http://127.0.0.1:$port/update.txt"
    echo "-DUPDATE_CHECKER_PUBLIC_KEYS=$public_key"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
