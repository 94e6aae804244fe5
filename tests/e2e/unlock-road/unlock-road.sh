#!/usr/bin/env bash
# unlock-road.sh KELVARO SERVER SAMPLE_PDF PLUGIN_DIR RESOURCES ARTEFACTS
#
# The road of documents through the real program (road.sh), driven by keyboard and mouse under
# a private X server, with the real one-second pauses. The program is followed through the
# page-trace plugin (page changes, button bar) and the reference server's request log (which
# requests came, in which order, with which cookie); Finish saves the folder in the INI file.
# Screenshots of the error and success pages are left in ARTEFACTS.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/road.sh"

kelvaro=$1 server=$2 samplePdf=$3 pluginDir=$4 resources=$5 artefacts=$6

mkdir -p "$artefacts" || e2e_fail "cannot create $artefacts"
rm -f "$artefacts"/road-*.png

road_shot()
{
    case $1 in
    error | success) import -window root "$artefacts/road-$1.png" ;;
    esac
}

e2e_start_xvfb
work=$(e2e_scratch_dir)
docs=$work/documents
mkdir -p "$docs" "$work/config/Quorvane"

# --- the machine's identifiers, as the program reads them -----------------------------------
e2e_machine_ids
ids=()
# The identifier road needs the volume serial the program reads; without one the program
# rightly stops before asking the server, which is not this test's subject.
if [[ -n "$E2E_DISK_ID" && "$E2E_USER_ID$E2E_HOST_ID" =~ ^[A-Za-z0-9._-]+$ ]]; then
    ids=("$E2E_DISK_ID" "$E2E_USER_ID" "$E2E_HOST_ID")
else
    e2e_log "no volume serial or unusual names here: the identifier road is left out"
fi

# --- documents -------------------------------------------------------------------------------
"$samplePdf" --duid KV-DOC-0001 --svid "12_$guidA" "$docs/a-field-guide.pdf" || fail "sample A"
"$samplePdf" --duid KV-DOC-0003 --svid "12_$guidC" "$docs/c-atlas.pdf" || fail "sample C"
# Carries no service-ID marker: never listed, so never requested.
"$samplePdf" "$docs/d-plain.pdf" || fail "sample D"
if ((${#ids[@]})); then
    "$samplePdf" --duid KV-DOC-0002 --svid 12 "$docs/b-handbook.pdf" || fail "sample B"
fi
road_catalogues "${ids[@]}"

# --- the reference server and the program --------------------------------------------------------
road_server=("$server")
road_start_server catalogue-1 0 server-1.log

printf '[Relicor]\nLastDirectory="%s"\nSupportMailAddress=support@quorvane.example\n' \
    "$(sed 's/[\\"]/\\&/g' <<<"$docs")" >"$work/config/Quorvane/Relicor.conf"
e2e_start_traced_kelvaro "$kelvaro" "$resources" "$pluginDir" "$work" "http://127.0.0.1:$port"
kelvaroPid=$E2E_KELVARO_PID

road_drive

# --- what happened -----------------------------------------------------------------------------
road_check "${ids[@]}"
grep -qxF "LastDirectory=$docs" "$work/config/Quorvane/Relicor.conf" ||
    fail "Finish did not save the folder: $(cat "$work/config/Quorvane/Relicor.conf")"

e2e_log "the road ran: error page, retry, success"
exit 0
