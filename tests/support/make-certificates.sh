#!/usr/bin/env bash
# make-certificates.sh DIR — a test authority and the server certificates the
# https tests use: for localhost (good), for another host, expired, self-signed.
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"
quiet() { "$@" >/dev/null 2>&1; }

quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 \
    -subj "/CN=Update Checker Test Authority"

issue() { # name subject-alt-names days
    quiet openssl req -new -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=$1"
    printf 'subjectAltName=%s\n' "$2" >"$1.ext"
    quiet openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days "$3" \
        -extfile "$1.ext" -out "$1.pem"
}
issue good "DNS:localhost,IP:127.0.0.1" 30
issue other-host "DNS:other.example" 30
issue expired "DNS:localhost,IP:127.0.0.1" -1

quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout self-signed.key -out self-signed.pem \
    -days 30 -subj /CN=localhost -addext "subjectAltName=DNS:localhost,IP:127.0.0.1"
echo "certificates in $dir"
