#!/usr/bin/env bash
# Checks that this checkout's commit builds reproducibly: builds it twice from
# clean clones in build-reproduce/, one after the other, as two users'
# machines would: the second clone's path holds a blank, its files are checked
# out under another umask (so they have other modes), and it is built in
# another time zone, 26 hours away, and under another locale, which sorts and
# writes dates and numbers otherwise. Then it compares what a release
# publishes: the Debian packages, the Linux programs, and the Windows program,
# publisher's tool, library, installer and zip. On a difference it names the
# file and shows diffoscope's report. Only what is committed is built.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build/install-deps.sh reproduce

root=$PWD/build-reproduce
rm -rf "$root"
mkdir -p "$root"
commit=$(git rev-parse HEAD)

# A German locale, compiled into a folder of the run's own from the locale
# sources Debian's locales package installs: the machine's own locales stay
# as they are.
export LOCPATH=$root/locales
mkdir -p "$LOCPATH"
localedef -i de_DE -f UTF-8 "$LOCPATH/de_DE.UTF-8"

build() { # folder time-zone umask locale
    local folder=$1 log=$1.log
    echo "== Built in $folder"
    mkdir -p "$(dirname "$folder")"
    (
        # The umask shapes the modes of the files the clone checks out; the
        # packaging scripts then set their own for what they build.
        umask "$3"
        export TZ=$2 LC_ALL=$4
        git clone --quiet --no-hardlinks . "$folder"
        git -C "$folder" checkout --quiet --detach "$commit"
        cd "$folder"
        scripts/package/debian.sh
        scripts/package/windows.sh build-windows-release
    ) >"$log" 2>&1 || { tail -n 60 "$log" >&2; echo "scripts/package/reproduce.sh: the build in $folder failed" >&2; exit 1; }
}
one=$root/one/update-checker
two="$root/two with a blank/update-checker"
# POSIX time zones, which need no time zone data: UTC-12 and UTC+14.
build "$one" XST12 022 C.UTF-8
build "$two" YST-14 077 de_DE.UTF-8

published() { # folder: the files a release publishes, by their path in the folder
    (cd "$1" && find build-release -maxdepth 1 -name '*.deb' &&
        find build-release/app build-release/publish-tool -maxdepth 1 -type f -perm -u+x &&
        find build-release/lib -type f -name '*.so*' &&
        find build-windows-release/app -maxdepth 1 -name '*.exe' -o -name '*.dll' &&
        find build-windows-release -maxdepth 1 -name '*-win64.*') | sort
}
mapfile -t files < <(published "$one")
[[ $(published "$one") == "$(published "$two")" ]] ||
    { diff <(published "$one") <(published "$two") >&2; echo "scripts/package/reproduce.sh: the two builds made different files" >&2; exit 1; }
((${#files[@]} == 15)) || { printf '%s\n' "${files[@]}" >&2; echo "scripts/package/reproduce.sh: not every file was built" >&2; exit 1; }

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
((different == 0)) || { echo "scripts/package/reproduce.sh: the builds differ" >&2; exit 1; }
echo "Both builds of $commit made the same ${#files[@]} files"
