#!/usr/bin/env bash
# check-signing.sh BUILD_DIR PREFIX
# Packs the Windows build in BUILD_DIR twice, signed with a throwaway
# certificate authority's code-signing certificate (made here with openssl,
# its key behind a passphrase) and unsigned, then checks with osslsigncode and
# that authority that each program and DLL in the zip and the installer
# verify, and that none does once one byte of it has changed; that the
# installer, installed silently in Wine's prefix PREFIX, installs signed
# programs and a signed uninstaller; and that each signed program, its
# signature taken off, is the unsigned one (scripts/package/compare-signed.sh).
set -euo pipefail
build=$1 prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../../scripts
wine_run() { "$scripts/windows/wine-prefix.sh" run "$prefix" "$@"; }
fail() { echo "check-signing.sh: $*" >&2; exit 1; }

# Paths with blanks, as a publisher's may have.
scratch="$(mktemp -d)/signing keys"
mkdir -p "$scratch"
trap 'rm -rf "$(dirname "$scratch")"' EXIT
cd "$scratch"

echo "== A throwaway certificate authority and its code-signing certificate"
openssl_quiet() { openssl "$@" 2>openssl.log || { cat openssl.log >&2; fail "openssl $1 failed"; }; }
openssl_quiet req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
    -subj "/CN=Throwaway Test Authority" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign"
printf 'words only the publisher knows\n' >passphrase
openssl_quiet genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -aes256 -pass file:passphrase \
    -out signer.key
openssl_quiet req -new -key signer.key -passin file:passphrase -subj "/CN=Throwaway Publisher" \
    -out signer.csr
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
    >signer.ext
openssl_quiet x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
    -extfile signer.ext -out signer.pem

echo "== Packed signed and unsigned"
export SOURCE_DATE_EPOCH=1765000000
pack() { # folder cpack-arguments...
    local folder=$1
    shift
    (cd "$build" && cpack -G "NSIS;ZIP" -B "$scratch/$folder" "$@" >"$scratch/$folder.log" 2>&1) ||
        { cat "$scratch/$folder.log" >&2; fail "cpack failed packing $folder"; }
    mkdir "$scratch/$folder/zip"
    (cd "$scratch/$folder/zip" && cmake -E tar xf "$scratch/$folder"/*-win64.zip)
}
pack signed -D "CPACK_UPDATE_CHECKER_SIGNING_CERT=$scratch/signer.pem" \
    -D "CPACK_UPDATE_CHECKER_SIGNING_KEY=$scratch/signer.key" \
    -D "CPACK_UPDATE_CHECKER_SIGNING_PASSFILE=$scratch/passphrase"
pack unsigned

verifies() { osslsigncode verify -CAfile "$scratch/ca.pem" -in "$1" >"$scratch/verify.log" 2>&1; }
changed_byte() { # file copy: the copy with the byte in the middle of the file changed
    cp "$1" "$2"
    local offset value
    offset=$(($(stat -c %s "$2") / 2))
    value=$(od -An -tu1 -j"$offset" -N1 "$2" | tr -d ' ')
    printf "\\$(printf '%03o' $((value ^ 1)))" | dd of="$2" bs=1 seek="$offset" conv=notrunc status=none
}
signed_and_whole() { # file what
    verifies "$1" || { cat "$scratch/verify.log" >&2; fail "$2 does not verify"; }
    changed_byte "$1" "$scratch/changed.exe"
    ! verifies "$scratch/changed.exe" || fail "$2 still verifies with one byte changed"
}

installer=$(find "$scratch/signed" -maxdepth 1 -name '*-win64.exe')
signed_and_whole "$installer" "the installer"
mapfile -t programs < <(cd "$scratch/signed/zip" && find . -name '*.exe' -o -name '*.dll' | sort)
((${#programs[@]} == 3)) ||
    fail "the zip holds ${programs[*]}, not the program, the publisher's tool and the library"
for program in "${programs[@]}"; do
    signed_and_whole "$scratch/signed/zip/$program" "$program in the zip"
    "$scripts/package/compare-signed.sh" "$scratch/signed/zip/$program" "$scratch/unsigned/zip/$program"
done
! verifies "$(find "$scratch/unsigned" -maxdepth 1 -name '*-win64.exe')" ||
    fail "the installer packed without the settings is signed"

echo "== What the signed installer installs"
# NSIS takes /D= as the rest of its command line, unquoted: no blank here.
folder='C:\SignedCheck'
unix_folder="$prefix/drive_c/SignedCheck"
rm -rf "$unix_folder"
wine_run "$installer" /S "/D=$folder" >install.log 2>&1 || { cat install.log >&2; fail "the silent install failed"; }
installed=$(find "$unix_folder" -maxdepth 1 -name '*.exe' | sort)
[[ $(wc -l <<<"$installed") == 2 ]] || fail "the installer installed: $installed"
while read -r program; do
    signed_and_whole "$program" "the installed $(basename "$program")"
done <<<"$installed"
wine_run "$unix_folder/Uninstall.exe" /S >uninstall.log 2>&1 || fail "the silent uninstall failed"
for ((tries = 0; tries < 100; ++tries)); do
    [[ -e $unix_folder ]] || break
    sleep 0.2
done
[[ ! -e $unix_folder ]] || fail "the uninstall left $(find "$unix_folder" | head -n 5)"
echo "signed, verified, unsigned back to the unsigned build, installed signed and uninstalled"
