#!/usr/bin/env bash
# Checks that this checkout's commit builds reproducibly: builds it twice from
# clean clones, in build-reproduce/ (the second folder's path holds a blank),
# one after the other, with time zones 26 hours apart and different umasks,
# and compares what a release publishes: the Debian package, the Linux
# programs, and the Windows program, publisher's tool, installer and zip. On a
# difference it names the file and shows diffoscope's report. Only what is
# committed is built.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh reproduce

root=$PWD/build-reproduce
rm -rf "$root"
mkdir -p "$root"
commit=$(git rev-parse HEAD)

build() { # folder time-zone umask
    local folder=$1 log=$1.log
    echo "== Built in $folder"
    git clone --quiet --no-hardlinks . "$folder"
    git -C "$folder" checkout --quiet --detach "$commit"
    (
        cd "$folder"
        export TZ=$2
        umask "$3"
        scripts/package.sh
        scripts/windows-package.sh build-windows-release
    ) >"$log" 2>&1 || { tail -n 60 "$log" >&2; echo "reproduce.sh: the build in $folder failed" >&2; exit 1; }
}
one=$root/one/update-checker
two="$root/two with a blank/update-checker"
# POSIX time zones, which need no time zone data: UTC-12 and UTC+14.
build "$one" XST12 022
build "$two" YST-14 002

published() { # folder: the files a release publishes, by their path in the folder
    (cd "$1" && find build-release -maxdepth 1 -name '*.deb' &&
        find build-release/app build-release/publish-tool -maxdepth 1 -type f -perm -u+x &&
        find build-release/lib -name '*.so' &&
        find build-windows-release/app -maxdepth 1 -name '*.exe' &&
        find build-windows-release -maxdepth 1 -name '*-win64.*') | sort
}
mapfile -t files < <(published "$one")
[[ $(published "$one") == "$(published "$two")" ]] ||
    { diff <(published "$one") <(published "$two") >&2; echo "reproduce.sh: the two builds made different files" >&2; exit 1; }
((${#files[@]} == 8)) || { printf '%s\n' "${files[@]}" >&2; echo "reproduce.sh: not every file was built" >&2; exit 1; }

different=0
for file in "${files[@]}"; do
    if cmp -s "$one/$file" "$two/$file"; then
        echo "the same: $file ($(sha256sum <"$one/$file" | cut -c1-16)…)"
    else
        echo "DIFFERENT: $file" >&2
        diffoscope --text - "$one/$file" "$two/$file" >&2 || true
        different=1
    fi
done
((different == 0)) || { echo "reproduce.sh: the builds differ" >&2; exit 1; }
echo "Both builds of $commit made the same ${#files[@]} files"
