#!/usr/bin/env bash
# unlock-road.sh KELVARO SERVER SAMPLE_PDF PLUGIN_DIR RESOURCES ARTEFACTS
#
# The road of documents through the real program, driven by keyboard and mouse under a private
# X server, with the real one-second pauses: welcome page, selection of every listed document,
# confirmation, processing, the error page for the one document the server does not know, the
# server learning it, Back (the retry of that document alone), the success page and Finish.
# The program is followed through the page-trace plugin (page changes, button bar) and the
# reference server's request log (which requests came, in which order, with which cookie).
# Screenshots of the error and success pages are left in ARTEFACTS.
source "$(dirname "$0")/../lib.sh"

kelvaro=$1 server=$2 samplePdf=$3 pluginDir=$4 resources=$5 artefacts=$6

mkdir -p "$artefacts" || e2e_fail "cannot create $artefacts"
rm -f "$artefacts"/*.png

fail()
{
    import -window root "$artefacts/failure.png" 2>/dev/null
    e2e_log "page trace:" && cat "$work/pages.log" >&2 2>/dev/null
    e2e_log "server logs:" && cat "$work"/server-[12].log >&2 2>/dev/null
    e2e_log "program output:" && cat "$work/kelvaro.out" >&2 2>/dev/null
    e2e_fail "$*"
}

e2e_start_xvfb
work=$(e2e_scratch_dir)
docs=$work/documents
mkdir -p "$docs" "$work/home" "$work/config/Quorvane"

# --- the machine's identifiers, as the program reads them -----------------------------------
e2e_machine_ids
diskID=$E2E_DISK_ID userID=$E2E_USER_ID hostID=$E2E_HOST_ID

# Catalogue fields: blanks, "%" and "*" written as %XX.
catalogueField()
{
    local s=${1//%/%25}
    s=${s// /%20}
    s=${s//$'\t'/%09}
    printf '%s' "${s//\*/%2A}"
}

# --- documents -------------------------------------------------------------------------------
guidA=0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D
guidC=7F6E5D4C-3B2A-4190-8F7E-6D5C4B3A2910
"$samplePdf" --duid KV-DOC-0001 --svid "12_$guidA" "$docs/a-field-guide.pdf" || fail "sample A"
"$samplePdf" --duid KV-DOC-0003 --svid "12_$guidC" "$docs/c-atlas.pdf" || fail "sample C"
# Carries no service-ID marker: never listed, so never requested.
"$samplePdf" "$docs/d-plain.pdf" || fail "sample D"
# The identifier road needs the volume serial the program reads; without one the program
# rightly stops before asking the server, which is not this test's subject.
withIdentifiers=false
if [[ -n "$diskID" && "$userID$hostID" =~ ^[A-Za-z0-9._-]+$ ]]; then
    withIdentifiers=true
    "$samplePdf" --duid KV-DOC-0002 --svid 12 "$docs/b-handbook.pdf" || fail "sample B"
else
    e2e_log "no volume serial or unusual names here: the identifier road is left out"
fi

echo "guid $guidA 0" >"$work/catalogue-1"
if $withIdentifiers; then
    echo "doc KV-DOC-0002 $(catalogueField "$diskID") $(catalogueField "$userID")" \
        "$(catalogueField "$hostID") 10" >>"$work/catalogue-1"
fi
# The second server has learnt document C.
cp "$work/catalogue-1" "$work/catalogue-2" && echo "guid $guidC 0" >>"$work/catalogue-2"

# --- the reference server ----------------------------------------------------------------------
serverPid=
# startServer CATALOGUE PORT LOG: starts it and sets port (0 lets it pick one).
startServer()
{
    e2e_start_permission_server "$server" "$work" "$2" --catalogue "$1" \
        --client-version 2.0.0.1066 --info-url http://downloads.quorvane.example/kelvaro \
        --log "$3" ||
        fail "the reference server did not start"
    serverPid=$E2E_SERVER_PID port=$E2E_SERVER_PORT
}
stopServer()
{
    kill "$serverPid" 2>/dev/null
    wait "$serverPid" 2>/dev/null
}
startServer "$work/catalogue-1" 0 "$work/server-1.log"

# --- the program ------------------------------------------------------------------------------
printf '[Relicor]\nLastDirectory="%s"\nSupportMailAddress=support@quorvane.example\n' \
    "$(sed 's/[\\"]/\\&/g' <<<"$docs")" >"$work/config/Quorvane/Relicor.conf"

e2e_start_traced_kelvaro "$kelvaro" "$resources" "$pluginDir" "$work" "http://127.0.0.1:$port"
kelvaroPid=$E2E_KELVARO_PID

# waitTrace LINE N SECONDS: until LINE stands at least N times in the trace.
waitTrace()
{
    e2e_wait_for "$3" e2e_trace_has "$1" "$2" || fail "waited $3 s for \"$1\" (${2}x)"
}
pressKey()
{
    xdotool windowfocus --sync "$window" >/dev/null 2>&1
    xdotool key "$1"
}
# pressUntil KEY LINE N: presses KEY until LINE stands N times in the trace.
pressUntil()
{
    e2e_press_until "$window" "$1" 20 e2e_trace_has "$2" "$3" ||
        fail "pressed $1 three times without \"$2\" (${3}x)"
}

waitTrace "page PageWelcome" 1 60
window=$(e2e_wait_window '^Kelvaro$' 30) || fail "no window"
# The update check went out as the welcome page came up (nothing waits for its reply).
e2e_wait_for 20 grep -q 'Request=ClientCheckUpdate' "$work/server-1.log" || fail "no update check"

# Welcome -> selection.
pressUntil Return "page PageSelectDocuments" 1

e2e_select_all_listed "$window" || fail "Next never appeared on the selection page"

# Selection -> confirmation -> processing -> error page.
pressUntil Return "page PageConfirmDocuments" 1
pressUntil Return "page PageProcessDocuments" 1
e2e_wait_for 90 eval 'e2e_trace_has "page PageError" 1 || e2e_trace_has "page PageSuccess" 1' ||
    fail "the first run did not end"
e2e_trace_has "page PageError" 1 || fail "the first run ended on the success page"
import -window root "$artefacts/error-page.png"

# The server learns document C; the program's next connection reaches the new one.
stopServer
startServer "$work/catalogue-2" "$port" "$work/server-2.log"

# Back on the error page retries the failed document.
pressUntil alt+b "page PageProcessDocuments" 2
e2e_wait_for 60 eval 'e2e_trace_has "page PageError" 2 || e2e_trace_has "page PageSuccess" 1' ||
    fail "the retry did not end"
e2e_trace_has "page PageSuccess" 1 || fail "the retry ended on the error page"
import -window root "$artefacts/success-page.png"

# Finish ends the program and saves the folder.
# (Waited for here, not in a subshell: only this shell can collect the exit code.)
programEnded() { ! kill -0 "$kelvaroPid" 2>/dev/null; }
for ((attempt = 0; attempt < 3; attempt++)); do
    pressKey Return
    e2e_wait_for 20 programEnded && break
done
programEnded || fail "Finish did not end the program"
rc=0
wait "$kelvaroPid" || rc=$?
[[ "$rc" == 0 ]] || fail "the program ended with $rc"
stopServer

# --- what happened -----------------------------------------------------------------------------
expectedPages=$'page PageWelcome\npage PageSelectDocuments\npage PageConfirmDocuments
page PageProcessDocuments\npage PageError\npage PageProcessDocuments\npage PageSuccess'
pages=$(grep '^page ' "$work/pages.log")
[[ "$pages" == "$expectedPages" ]] || fail "pages, in order:"$'\n'"$pages"

# The first server: the update check without a cookie, then A, B and C, each with the cookie
# the first reply set.
mapfile -t log <"$work/server-1.log"
cookie=${log[1]-}
cookie=${cookie#*$'\t'}
[[ "$cookie" =~ ^Cookie:\ session=[0-9a-f]{32}$ ]] || fail "no session cookie sent back: ${log[1]-}"
expected=("GET /?Request=ClientCheckUpdate HTTP/1.1"$'\t'"(no cookie)"
    "GET /?Request=Unlock&GUID=$guidA HTTP/1.1"$'\t'"$cookie")
if $withIdentifiers; then
    expected+=("GET /?Request=Unlock&DocID=KV-DOC-0002&DiskID=$diskID&UserID=$userID&HostID=$hostID HTTP/1.1"$'\t'"$cookie")
fi
expected+=("GET /?Request=Unlock&GUID=$guidC HTTP/1.1"$'\t'"$cookie")
# The second server: C alone, still with the first server's cookie (the client keeps it).
expected2=("GET /?Request=Unlock&GUID=$guidC HTTP/1.1"$'\t'"$cookie")
if [[ "$(printf '%s\n' "${log[@]}")" != "$(printf '%s\n' "${expected[@]}")" ||
    "$(cat "$work/server-2.log")" != "$(printf '%s\n' "${expected2[@]}")" ]]; then
    e2e_log "expected requests, first server:" && printf '%s\n' "${expected[@]}" >&2
    e2e_log "expected requests, second server:" && printf '%s\n' "${expected2[@]}" >&2
    fail "the servers saw other requests"
fi

grep -qxF "LastDirectory=$docs" "$work/config/Quorvane/Relicor.conf" ||
    fail "Finish did not save the folder: $(cat "$work/config/Quorvane/Relicor.conf")"

e2e_log "the road ran: error page, retry, success"
exit 0
