#!/usr/bin/env bash
# unlock-road.sh WINE-RUN KELVARO.exe SERVER.exe SAMPLE-PDF.exe RESOURCES ARTEFACTS
#
# The road of documents through the Windows program (road.sh) under Wine, in a prefix of the
# test's own on a private X server, driven by keyboard and mouse with the real one-second pauses,
# against the reference permission server (itself under Wine). KELVARO.exe is the program with
# the page trace built in (KELVARO_E2E_PAGE_TRACE); the server's request log shows the requests,
# with the user, computer and volume serial Windows reports for the prefix; afterwards the
# registry holds the folder as REG_SZ. Screenshots of every page are left in ARTEFACTS.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../unlock-road/road.sh"

wine_run=$1 kelvaro=$2 serverExe=$3 samplePdf=$4 resources=$5 artefacts=$6

mkdir -p "$artefacts" || e2e_fail "cannot create $artefacts"
rm -f "$artefacts"/road-*.png

# The window once its picture holds still; a moving one as it stands.
road_shot()
{
    local file=$artefacts/road-$1.png
    if [[ "${2-}" == moving ]]; then
        xdotool mousemove 0 0
        e2e_window_shot "$window" "$file" || fail "no screenshot of $1"
    else
        e2e_still_shot "$window" "$file" || fail "no still screenshot of $1"
    fi
}

e2e_start_xvfb
# Wine draws on the X server; Qt inside the programs uses its Windows platform.
unset QT_QPA_PLATFORM
e2e_wine_prefix "$wine_run"
work=$(e2e_scratch_dir)
docs=$work/documents
mkdir -p "$docs"

# --- the machine's identifiers, as Windows reports them for this prefix --------------------
e2e_machine_ids
ids=("$E2E_DISK_ID" "$E2E_USER_ID" "$E2E_HOST_ID")
e2e_log "UserID $E2E_USER_ID, HostID $E2E_HOST_ID, DiskID $E2E_DISK_ID"

# --- documents -----------------------------------------------------------------------------
sample()
{
    (cd "$docs" && timeout 60 wine "$samplePdf" "$@") || fail "sample document $*"
}
sample --duid KV-DOC-0001 --svid "12_$guidA" a-field-guide.pdf
sample --duid KV-DOC-0002 --svid 12 b-handbook.pdf
sample --duid KV-DOC-0003 --svid "12_$guidC" c-atlas.pdf
# Carries no service-ID marker: never listed, so never requested.
sample d-plain.pdf
road_catalogues "${ids[@]}"

# --- the reference server, under Wine, and the program -----------------------------------------
road_server=(wine "$serverExe")
road_start_server catalogue-1 0 server-1.log

settings='HKCU\SOFTWARE\Quorvane\Relicor'
winDocs=$(e2e_windows_path "$docs") || fail "no Windows path for the documents"
timeout 30 wine reg add "$settings" /v LastDirectory /t REG_SZ /d "$winDocs" /f >/dev/null &&
    timeout 30 wine reg add "$settings" /v SupportMailAddress /t REG_SZ \
        /d support@quorvane.example /f >/dev/null || fail "cannot write the settings"

e2e_start_traced_windows_kelvaro "$kelvaro" "$resources" "$work/pages.log" "$work/kelvaro.out" \
    "http://127.0.0.1:$port"
kelvaroPid=$E2E_KELVARO_PID

road_drive

# --- what happened ---------------------------------------------------------------------------
road_check "${ids[@]}"
# Finish saved the folder, as text, with the platform's own separators.
stored=$(timeout 30 wine reg query "$settings" /v LastDirectory | tr -d '\r' |
    sed -n 's/^ *LastDirectory \{4\}\(REG_[A-Z_]*\) \{4\}/\1 /p')
[[ "$stored" == "REG_SZ $winDocs" ]] ||
    fail "LastDirectory is \"$stored\", not \"REG_SZ $winDocs\""

e2e_log "the road ran: error page, retry, success"
e2e_log "PASS"
