#!/usr/bin/env bash
# Serves sample/update.txt on loopback, signed with a throwaway key pair, with
# a release whose hash and size its section names (scripts/demo/serve-sample.sh),
# and starts the program built with that key and that address (in build/demo,
# by scripts/run.sh), so a whole successful check, signature included, and a
# verified download can be seen without a web server of your own. The release
# is sent at 2 MiB a second, so that the download's progress shows. The key
# pair lives in build/demo/keys and is made anew each time. DEMO_DIR names
# another folder than build/demo.
# The sample writes its date yyyy-MM-dd, which the program reads in every
# regional format; it shows dates in British ones (dd/MM/yyyy).
# With NOTIFICATION_SCREENSHOT=FILE.png, the program starts as at log-in with
# automatic checks on, on a private display with Debian's dunst, and the
# notification it shows is saved there (scripts/demo/notification-picture.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."

demo=${DEMO_DIR:-build/demo}
# One demo at a time in its folder: a second would stop the first's server and
# sign the file it serves with another key. The lock is this script's alone:
# what it starts is started without it ({lock}>&-), since the server, the
# archive manager the program opens or a browser would keep it after the demo.
mkdir -p "$demo"
exec {lock}>>"$demo/lock"
if ! flock -n "$lock"; then
    echo "demo/linux.sh: a demo already runs in $demo: end it first" >&2
    exit 1
fi

scripts/build/install-deps.sh demo

# LC_ALL would rule over LC_TIME: its value goes to each other category instead.
if [[ -n ${LC_ALL:-} ]]; then
    for category in CTYPE NUMERIC COLLATE MONETARY MESSAGES PAPER NAME ADDRESS TELEPHONE \
        MEASUREMENT IDENTIFICATION; do
        export "LC_$category=$LC_ALL"
    done
    unset LC_ALL
fi
# The sample is served on loopback, which a desktop's proxy cannot reach.
export no_proxy="127.0.0.1${no_proxy:+,$no_proxy}${NO_PROXY:+,$NO_PROXY}"
if [[ -n ${NOTIFICATION_SCREENSHOT:-} ]]; then
    scripts/demo/serve-sample.sh run "$demo" env LC_TIME=en_GB.UTF-8 \
        scripts/demo/notification-picture.sh "$demo" "$NOTIFICATION_SCREENSHOT" {lock}>&-
    exit
fi
scripts/demo/serve-sample.sh run "$demo" env BUILD_DIR="$demo" LC_TIME=en_GB.UTF-8 scripts/run.sh \
    {lock}>&-
