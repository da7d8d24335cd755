#!/usr/bin/env bash
# scripts/test/tls-servers.sh start|stop DIR [CERTIFICATES]
# For tests that cannot start a Linux program (the Windows tests under Wine):
# one openssl s_server on 127.0.0.1 per test certificate, each answering from
# DIR/<certificate>/ with whole responses (-HTTP), its port in DIR/<certificate>/port.
set -euo pipefail
dir=$2

# The port a server's log reports, once the line that says it is whole; nothing
# before then, the log not yet made included.
reported_port() {
    local line
    [[ -f $1 ]] || return 0
    while IFS= read -r line; do
        if [[ $line =~ ^ACCEPT\ 127\.0\.0\.1:([0-9]+) ]]; then
            echo "${BASH_REMATCH[1]}"
            return 0
        fi
    done <"$1"
}

case $1 in
start)
    "$0" stop "$dir"
    # However busy the machine, a server that lives reports its port; one that
    # ends, or says nothing within a minute, has failed.
    deadline=$((SECONDS + 60))
    for certificate in good other-host expired self-signed; do
        root=$dir/$certificate
        mkdir -p "$root"
        log=$dir/$certificate.log
        # A log or a port left by an earlier server names that server's port.
        rm -f "$log" "$root/port"
        (cd "$root" && exec openssl s_server -accept 127.0.0.1:0 -cert "$3/$certificate.pem" \
            -key "$3/$certificate.key" -HTTP </dev/null >"$log" 2>&1) &
        server=$!
        echo "$server" >>"$dir/pids"
        port=
        while [[ -z $port ]]; do
            port=$(reported_port "$log")
            [[ -n $port ]] && break
            if ! kill -0 "$server" 2>/dev/null; then
                echo "tls-servers.sh: s_server for $certificate ended:" >&2
                cat "$log" >&2 2>/dev/null || true
                exit 1
            fi
            if ((SECONDS >= deadline)); then
                echo "tls-servers.sh: s_server for $certificate reported no port within a minute" >&2
                exit 1
            fi
            sleep 0.02
        done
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
