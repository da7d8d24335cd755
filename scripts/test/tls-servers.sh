#!/usr/bin/env bash
# scripts/test/tls-servers.sh start|stop DIR [CERTIFICATES]
# For tests that cannot start a Linux program (the Windows tests under Wine):
# one openssl s_server on 127.0.0.1 per test certificate, each answering from
# DIR/<certificate>/ with whole responses (-HTTP), its port in DIR/<certificate>/port.
set -euo pipefail
dir=$2
case $1 in
start)
    "$0" stop "$dir"
    for certificate in good other-host expired self-signed; do
        root=$dir/$certificate
        mkdir -p "$root"
        (cd "$root" && exec openssl s_server -accept 127.0.0.1:0 -cert "$3/$certificate.pem" \
            -key "$3/$certificate.key" -HTTP </dev/null >"$dir/$certificate.log" 2>&1) &
        echo $! >>"$dir/pids"
        for _ in $(seq 250); do
            port=$(sed -n 's/^ACCEPT 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/$certificate.log")
            [[ -n $port ]] && break
            sleep 0.02
        done
        [[ -n $port ]] || { echo "tls-servers.sh: s_server for $certificate did not start" >&2; exit 1; }
        echo "$port" >"$root/port"
    done
    ;;
stop)
    if [[ -f $dir/pids ]]; then
        xargs -r kill <"$dir/pids" 2>/dev/null || true
        rm -f "$dir/pids"
    fi
    ;;
*)
    echo "usage: $0 start|stop DIR [CERTIFICATES]" >&2
    exit 2
    ;;
esac
