#!/usr/bin/env bash
# scripts/test/serve.sh start|stop STATE_DIR [WEB_ROOT]
# Serves WEB_ROOT with a private nginx on a loopback port: PORT if set, else a
# free one. Its config, logs, pid and the port (STATE_DIR/port) live in STATE_DIR.
# With LIMIT_RATE (nginx's limit_rate, such as 2m), each answer is sent no
# faster than that, so that a download takes a while.
set -euo pipefail
nginx=$(command -v nginx || echo /usr/sbin/nginx)
action=$1
state=$(realpath -m "$2")

stop() {
    if [[ -f $state/nginx.pid ]]; then
        kill "$(cat "$state/nginx.pid")" 2>/dev/null || true
        rm -f "$state/nginx.pid"
    fi
}

case $action in
stop)
    stop
    exit 0
    ;;
start)
    root=$(realpath -m "$3")
    stop
    mkdir -p "$state"
    rm -f "$state/port"
    # nginx's own quoting, for paths that hold blanks, quotes or backslashes.
    quoted() {
        local text=${1//\\/\\\\}
        printf '"%s"' "${text//\"/\\\"}"
    }
    tries=20
    [[ -z ${PORT:-} ]] || tries=1
    for _ in $(seq "$tries"); do
        port=${PORT:-$((20000 + RANDOM % 40000))}
        rm -f "$state/error.log"
        cat >"$state/nginx.conf" <<CONF
daemon on;
master_process off;
pid $(quoted "$state/nginx.pid");
error_log $(quoted "$state/error.log");
events { worker_connections 64; }
http {
    access_log $(quoted "$state/access.log");
    client_body_temp_path $(quoted "$state/body");
    proxy_temp_path $(quoted "$state/proxy");
    fastcgi_temp_path $(quoted "$state/fastcgi");
    uwsgi_temp_path $(quoted "$state/uwsgi");
    scgi_temp_path $(quoted "$state/scgi");
    default_type text/plain;
    server {
        listen 127.0.0.1:$port;
        root $(quoted "$root");
        limit_rate ${LIMIT_RATE:-0};
    }
}
CONF
        if "$nginx" -e "$state/error.log" -p "$state" -c "$state/nginx.conf" </dev/null >/dev/null 2>&1; then
            echo "$port" >"$state/port"
            echo "nginx serves $root on 127.0.0.1:$port"
            exit 0
        fi
        # Another port helps only when this one was taken.
        grep -q "Address already in use" "$state/error.log" 2>/dev/null || break
    done
    echo "nginx could not start on ${PORT:-a free port}; the end of $state/error.log:" >&2
    tail -n 5 "$state/error.log" >&2 || true
    exit 1
    ;;
esac
