#!/usr/bin/env bash
# guard-windows.sh PROGRAMS_DIR SETUP BUILD_DIR SOURCE_DIR
#
# The cheap check of a release's Windows files (the full one is scripts/compare-builds): the
# programs and the uninstaller the setup program SETUP packed (PROGRAMS_DIR, as
# scripts/release/make-windows-setup left them) hold no path of the build or source folder; the
# programs' PE time stamps are the SOURCE_DATE_EPOCH they were made with; every file, SETUP
# included, is padded to 8 bytes with a correct checksum; and each program and the uninstaller,
# signed with a throw-away certificate and its signature removed again, are the bytes they were.
source "$(dirname "$0")/../e2e/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
pe_tool=$here/../../scripts/release/pe-tool
programs=$1 setup=$2 build_dir=$3 source_dir=$4
packed=("$programs"/kelvaro.exe "$programs"/kelvaro-unlock.exe "$programs"/kelvaro-scan.exe)
for file in "${packed[@]}" "$programs/uninstall.exe" "$setup" "$programs/SOURCE_DATE_EPOCH"; do
    [[ -f $file ]] || e2e_fail "$file is missing"
done
packed+=("$programs/uninstall.exe")

/usr/bin/python3 "$here/paths.py" "$build_dir" "$source_dir" -- "${packed[@]}" ||
    e2e_fail "a packaged file holds a build machine's path"

epoch=$(cat "$programs/SOURCE_DATE_EPOCH")
"$pe_tool" check --time-stamp "$epoch" "${packed[@]:0:3}" ||
    e2e_fail "a program's time stamps or checksum are not the release's"
"$pe_tool" check "$programs/uninstall.exe" "$setup" ||
    e2e_fail "the uninstaller or setup program is not padded and checksummed"

scratch=$(e2e_scratch_dir)
bash "$here/throwaway-ca.sh" "$scratch/ca" || e2e_fail "no throw-away certificate authority"
for file in "${packed[@]}"; do
    name=$(basename "$file")
    osslsigncode sign -pkcs12 "$scratch/ca/signing.p12" -readpass "$scratch/ca/password" \
        -h sha256 -in "$file" -out "$scratch/signed-$name" >"$scratch/sign.log" 2>&1 || {
        cat "$scratch/sign.log" >&2
        e2e_fail "$name could not be signed"
    }
    osslsigncode remove-signature -in "$scratch/signed-$name" -out "$scratch/removed-$name" \
        >"$scratch/remove.log" 2>&1 || {
        cat "$scratch/remove.log" >&2
        e2e_fail "$name: the signature could not be removed"
    }
    cmp "$file" "$scratch/removed-$name" ||
        e2e_fail "$name signed and its signature removed is not the unsigned program"
done
e2e_log "passed"
