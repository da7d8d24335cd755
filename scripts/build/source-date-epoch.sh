# shellcheck shell=bash
# Sourced by the scripts that package a release: every time in what they make
# is the time of the commit it is built from (SOURCE_DATE_EPOCH), unless the
# caller sets one.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
