#!/usr/bin/env bash
# unlock-road.sh WINE-RUN KELVARO.exe SERVER.exe SAMPLE-PDF.exe RESOURCES ARTEFACTS
#
# The road of documents through the Windows program under Wine, in a prefix of the test's own
# on a private X server, driven by keyboard and mouse with the real one-second pauses, against
# the reference permission server (itself under Wine): welcome page, selection of every listed
# document, confirmation, processing, the error page for the one document the server does not
# know, the server learning it, Back (the retry of that document alone), the success page and
# Finish. KELVARO.exe is the program with the page trace built in (KELVARO_E2E_PAGE_TRACE); the
# server's request log shows the requests, with the user, computer and volume serial Windows
# reports for the prefix; afterwards the registry holds the folder as REG_SZ. Screenshots of
# every page are left in ARTEFACTS.
source "$(dirname "$0")/../lib.sh"

wine_run=$1 kelvaro=$2 serverExe=$3 samplePdf=$4 resources=$5 artefacts=$6

mkdir -p "$artefacts" || e2e_fail "cannot create $artefacts"
rm -f "$artefacts"/road-*.png

fail()
{
    import -window root "$artefacts/road-failure.png" 2>/dev/null
    e2e_log "page trace:" && cat "$work/pages.log" >&2 2>/dev/null
    e2e_log "server logs:" && cat "$work"/server-[12].log >&2 2>/dev/null
    e2e_log "program output:" && cat "$work/kelvaro.out" >&2 2>/dev/null
    e2e_fail "$*"
}

e2e_start_xvfb
# Wine draws on the X server; Qt inside the programs uses its Windows platform.
unset QT_QPA_PLATFORM
e2e_wine_prefix "$wine_run"
work=$(e2e_scratch_dir)
docs=$work/documents
mkdir -p "$docs"
winPath() { timeout 30 winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# --- the machine's identifiers, as Windows reports them for this prefix --------------------
e2e_machine_ids
diskID=$E2E_DISK_ID userID=$E2E_USER_ID hostID=$E2E_HOST_ID
e2e_log "UserID $userID, HostID $hostID, DiskID $diskID"

# --- documents -----------------------------------------------------------------------------
guidA=0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D
guidC=7F6E5D4C-3B2A-4190-8F7E-6D5C4B3A2910
sample()
{
    (cd "$docs" && timeout 60 wine "$samplePdf" "$@") || fail "sample document $*"
}
sample --duid KV-DOC-0001 --svid "12_$guidA" a-field-guide.pdf
sample --duid KV-DOC-0002 --svid 12 b-handbook.pdf
sample --duid KV-DOC-0003 --svid "12_$guidC" c-atlas.pdf
# Carries no service-ID marker: never listed, so never requested.
sample d-plain.pdf

printf 'guid %s 0\ndoc KV-DOC-0002 %s %s %s 10\n' "$guidA" "$diskID" "$userID" "$hostID" \
    >"$work/catalogue-1"
# The second server has learnt document C.
cp "$work/catalogue-1" "$work/catalogue-2" && echo "guid $guidC 0" >>"$work/catalogue-2"

# --- the reference server, under Wine --------------------------------------------------------
windowsServer() { cd "$work" && exec wine "$serverExe" "$@"; }
serverPid=
# startServer CATALOGUE PORT LOG: starts it in the work folder and sets port (0: it picks one).
startServer()
{
    e2e_start_permission_server windowsServer "$work" "$2" --catalogue "$1" \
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
startServer catalogue-1 0 server-1.log

# --- the program -----------------------------------------------------------------------------
settings='HKCU\SOFTWARE\Quorvane\Relicor'
winDocs=$(winPath "$docs")
[[ "$winDocs" == ?:\\* ]] || fail "no Windows path for $docs: $winDocs"
timeout 30 wine reg add "$settings" /v LastDirectory /t REG_SZ /d "$winDocs" /f >/dev/null &&
    timeout 30 wine reg add "$settings" /v SupportMailAddress /t REG_SZ \
        /d support@quorvane.example /f >/dev/null || fail "cannot write the settings"

E2E_TRACE=$work/pages.log
(
    cd "$resources" || exit 1
    exec env KELVARO_NETWORK_STATE=online KELVARO_PERMISSION_SERVER="http://127.0.0.1:$port" \
        KELVARO_E2E_PAGE_TRACE="$(winPath "$E2E_TRACE")" wine "$kelvaro"
) >"$work/kelvaro.out" 2>&1 &
kelvaroPid=$!
e2e_track "$kelvaroPid"

waitTrace()
{
    e2e_wait_for "$3" e2e_trace_has "$1" "$2" || fail "waited $3 s for \"$1\" (${2}x)"
}
pressKey()
{
    xdotool windowfocus --sync "$window" >/dev/null 2>&1
    xdotool key "$1"
}
pressUntil()
{
    e2e_press_until "$window" "$1" 20 e2e_trace_has "$2" "$3" ||
        fail "pressed $1 three times without \"$2\" (${3}x)"
}
# shot NAME: the window once its picture holds still, into the artefacts.
shot() { e2e_still_shot "$window" "$artefacts/road-$1.png" || fail "no still screenshot of $1"; }

waitTrace "page PageWelcome" 1 90
window=$(e2e_wait_window '^Kelvaro$' 30) || fail "no window"
e2e_wait_for 20 grep -q 'Request=ClientCheckUpdate' "$work/server-1.log" || fail "no update check"
shot welcome

pressUntil Return "page PageSelectDocuments" 1
e2e_select_all_listed "$window" || fail "Next never appeared on the selection page"
shot selection

pressUntil Return "page PageConfirmDocuments" 1
shot confirmation
pressUntil Return "page PageProcessDocuments" 1
# The first document's request: the processing page is under way.
e2e_wait_for 30 grep -q "GUID=$guidA" "$work/server-1.log" || fail "no request for document A"
# Its waiting bar moves: taken as it stands.
xdotool mousemove 0 0
e2e_window_shot "$window" "$artefacts/road-processing.png" || fail "no screenshot"

e2e_wait_for 90 eval 'e2e_trace_has "page PageError" 1 || e2e_trace_has "page PageSuccess" 1' ||
    fail "the first run did not end"
e2e_trace_has "page PageError" 1 || fail "the first run ended on the success page"
shot error

stopServer
startServer catalogue-2 "$port" server-2.log

pressUntil alt+b "page PageProcessDocuments" 2
e2e_wait_for 60 eval 'e2e_trace_has "page PageError" 2 || e2e_trace_has "page PageSuccess" 1' ||
    fail "the retry did not end"
e2e_trace_has "page PageSuccess" 1 || fail "the retry ended on the error page"
shot success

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

# --- what happened ---------------------------------------------------------------------------
expectedPages=$'page PageWelcome\npage PageSelectDocuments\npage PageConfirmDocuments
page PageProcessDocuments\npage PageError\npage PageProcessDocuments\npage PageSuccess'
pages=$(grep '^page ' "$E2E_TRACE")
[[ "$pages" == "$expectedPages" ]] || fail "pages, in order:"$'\n'"$pages"

# The first server: the update check without a cookie, then A, B and C, each with the cookie
# the first reply set; B with the identifiers Windows reports.
mapfile -t log < <(tr -d '\r' <"$work/server-1.log")
cookie=${log[1]-}
cookie=${cookie#*$'\t'}
[[ "$cookie" =~ ^Cookie:\ session=[0-9a-f]{32}$ ]] || fail "no session cookie sent back: ${log[1]-}"
expected=("GET /?Request=ClientCheckUpdate HTTP/1.1"$'\t'"(no cookie)"
    "GET /?Request=Unlock&GUID=$guidA HTTP/1.1"$'\t'"$cookie"
    "GET /?Request=Unlock&DocID=KV-DOC-0002&DiskID=$diskID&UserID=$userID&HostID=$hostID HTTP/1.1"$'\t'"$cookie"
    "GET /?Request=Unlock&GUID=$guidC HTTP/1.1"$'\t'"$cookie")
# The second server: C alone, still with the first server's cookie.
expected2=("GET /?Request=Unlock&GUID=$guidC HTTP/1.1"$'\t'"$cookie")
if [[ "$(printf '%s\n' "${log[@]}")" != "$(printf '%s\n' "${expected[@]}")" ||
    "$(tr -d '\r' <"$work/server-2.log")" != "$(printf '%s\n' "${expected2[@]}")" ]]; then
    e2e_log "expected requests, first server:" && printf '%s\n' "${expected[@]}" >&2
    e2e_log "expected requests, second server:" && printf '%s\n' "${expected2[@]}" >&2
    fail "the servers saw other requests"
fi

# Finish saved the folder, as text, with the platform's own separators.
stored=$(timeout 30 wine reg query "$settings" /v LastDirectory | tr -d '\r' |
    sed -n 's/^ *LastDirectory \{4\}\(REG_[A-Z_]*\) \{4\}/\1 /p')
[[ "$stored" == "REG_SZ $winDocs" ]] ||
    fail "LastDirectory is \"$stored\", not \"REG_SZ $winDocs\""

e2e_log "the road ran: error page, retry, success"
e2e_log "PASS"
