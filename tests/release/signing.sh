#!/usr/bin/env bash
# signing.sh WINE_RUN URL -- SETUP_COMMAND...
#
# Signing a release, with a certificate authority and a code-signing certificate made for this
# run (throwaway-ca.sh). SETUP_COMMAND (scripts/release/make-windows-setup less --stage and
# --out) makes a signed setup program: it verifies against that authority, and so do the programs
# and the uninstaller it packed, with SHA-256, the program's name and the publisher's address URL
# in the signature; the password appears in none of the output. One byte changed after signing
# fails the verification. Installed silently under Wine (WINE_RUN makes the prefix), the installed
# programs and uninstaller are the signed ones and verify. A certificate that cannot be read, a
# wrong password and a time-stamp server that cannot be reached (a closed port on this machine;
# no real one is reachable here) each fail the making with a status and a message saying which,
# and leave neither a setup program nor programs behind.
source "$(dirname "$0")/../e2e/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$1 url=$2
shift 3
command=("$@")
scratch=$(e2e_scratch_dir)
ca=$scratch/ca
bash "$here/throwaway-ca.sh" "$ca" || e2e_fail "no throw-away certificate authority"
export KELVARO_SIGNING_PKCS12=$ca/signing.p12 KELVARO_SIGNING_PASSWORD_FILE=$ca/password
unset KELVARO_SIGNING_TIMESTAMP_URL

# verified FILE: osslsigncode's verification against the throw-away authority, which must pass
# with what the signature should hold.
verified()
{
    local out
    out=$(osslsigncode verify -CAfile "$ca/ca.pem" -in "$1" 2>&1) || {
        printf '%s\n' "$out" >&2
        e2e_fail "$1 does not verify"
    }
    for expected in "Signature verification: ok" "Message digest algorithm  : SHA256" \
        "Text description: Kelvaro" "URL description: $url" "Subject: /CN=Kelvaro Test Publisher"; do
        grep -qF "$expected" <<<"$out" || {
            printf '%s\n' "$out" >&2
            e2e_fail "$1: the signature lacks \"$expected\""
        }
    done
}

e2e_log "making a signed setup program"
# Every command line osslsigncode is given, the installer's own included, is kept by a stand-in
# on the PATH that hands over to it: none may hold the password.
signer=$(command -v osslsigncode) || e2e_fail "no osslsigncode"
mkdir -p "$scratch/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexec "%s" "$@"\n' "$scratch/command-lines" "$signer" \
    >"$scratch/bin/osslsigncode"
chmod +x "$scratch/bin/osslsigncode"
stage=$scratch/programs setup=$scratch/setup.exe
PATH=$scratch/bin:$PATH "${command[@]}" --stage "$stage" --out "$setup" >"$scratch/make.log" 2>&1 || {
    cat "$scratch/make.log" >&2
    e2e_fail "the signed setup program was not made"
}
if grep -qF -f "$ca/password" "$scratch/make.log"; then
    e2e_fail "the password appears in the output"
fi
# The three programs, the uninstaller and the setup program: five signings.
signings=$(grep -c '^sign ' "$scratch/command-lines" 2>/dev/null)
((signings == 5)) || e2e_fail "$signings signings seen on the command line, not 5"
if grep -qF -f "$ca/password" "$scratch/command-lines"; then
    e2e_fail "the password appears on a command line"
fi
packed=(kelvaro.exe kelvaro-unlock.exe kelvaro-scan.exe uninstall.exe)
verified "$setup"
for file in "${packed[@]}"; do
    verified "$stage/$file"
done

e2e_log "one byte changed after signing"
changed=$scratch/changed.exe
cp "$setup" "$changed"
size=$(stat -c %s "$changed")
printf '\x5a' | dd of="$changed" bs=1 seek=$((size / 2)) conv=notrunc status=none
cmp -s "$setup" "$changed" && printf '\xa5' | dd of="$changed" bs=1 seek=$((size / 2)) conv=notrunc status=none
if osslsigncode verify -CAfile "$ca/ca.pem" -in "$changed" >"$scratch/changed.log" 2>&1; then
    cat "$scratch/changed.log" >&2
    e2e_fail "a setup program changed after signing still verifies"
fi

e2e_log "installing it under Wine"
e2e_wine_prefix "$wine_run"
timeout 300 wine "$setup" /S '/D=C:\KelvaroSigned' >"$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log" >&2
    e2e_fail "the signed setup program did not install"
}
installed=$WINEPREFIX/drive_c/KelvaroSigned
for file in "${packed[@]}"; do
    [[ -f $installed/$file ]] || e2e_fail "$file was not installed"
    cmp -s "$stage/$file" "$installed/$file" || e2e_fail "the installed $file is not the signed one"
    verified "$installed/$file"
done

# make_fails WHAT MESSAGE: making the setup program with this certificate, password and
# time-stamp server fails with a status and MESSAGE, and leaves nothing made.
make_fails()
{
    local what=$1 message=$2 out=$scratch/failed-setup.exe stage=$scratch/failed-programs
    e2e_log "$what"
    if "${command[@]}" --stage "$stage" --out "$out" >"$scratch/failed.log" 2>&1; then
        e2e_fail "$what: the setup program was made"
    fi
    grep -qF "$message" "$scratch/failed.log" || {
        cat "$scratch/failed.log" >&2
        e2e_fail "$what: no message \"$message\""
    }
    [[ ! -e $out && ! -e $out.making && ! -e $stage ]] || e2e_fail "$what: something was left"
    if grep -qF -f "$ca/password" "$scratch/failed.log"; then
        e2e_fail "$what: the password appears in the output"
    fi
}

printf 'not the password\n' >"$scratch/wrong-password"
head -c 2048 /dev/urandom >"$scratch/garbage.p12"
# A port of this machine that nothing listens on.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

KELVARO_SIGNING_PASSWORD_FILE=$scratch/wrong-password \
    make_fails "a wrong password" "the password (KELVARO_SIGNING_PASSWORD_FILE) does not open the certificate"
KELVARO_SIGNING_PKCS12=$scratch/garbage.p12 \
    make_fails "a certificate that cannot be read" "the certificate cannot be read"
KELVARO_SIGNING_PKCS12=$scratch/missing.p12 \
    make_fails "a certificate that is missing" "the certificate cannot be read"
KELVARO_SIGNING_TIMESTAMP_URL=http://127.0.0.1:$port \
    make_fails "a time-stamp server that cannot be reached" "the time-stamp server cannot be reached"
e2e_log "passed"
