# The road of documents through the program, as the Linux and the Windows road tests drive it
# (sourced after lib.sh): welcome page, selection of every listed document, confirmation,
# processing, the error page for the one document the server does not know, the server learning
# it, Back (the retry of that document alone), the success page and Finish; then what the
# program showed and what the servers heard.
#
# The test sets work (its scratch folder: the catalogues, the servers' logs, the program's output
# lie there), artefacts (where screenshots go), E2E_TRACE (the page trace) and road_server (the
# command that runs the reference server, as an array), and defines road_shot NAME [moving],
# which leaves a screenshot of the page NAME (moving: a page that does not hold still) or
# nothing. The road keeps window, kelvaroPid, serverPid and port.

guidA=0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D
guidC=7F6E5D4C-3B2A-4190-8F7E-6D5C4B3A2910

fail()
{
    import -window root "$artefacts/road-failure.png" 2>/dev/null
    e2e_log "page trace:" && cat "$E2E_TRACE" >&2 2>/dev/null
    e2e_log "server logs:" && cat "$work"/server-[12].log >&2 2>/dev/null
    e2e_log "program output:" && cat "$work/kelvaro.out" >&2 2>/dev/null
    e2e_fail "$*"
}

# Catalogue fields: blanks, "%" and "*" written as %XX.
_road_catalogue_field()
{
    local s=${1//%/%25}
    s=${s// /%20}
    s=${s//$'\t'/%09}
    printf '%s' "${s//\*/%2A}"
}

# road_catalogues [DISK_ID USER_ID HOST_ID]: the first server's catalogue (work/catalogue-1) knows
# document A and, with the machine's identifiers, document B; the second's (catalogue-2) has
# learnt document C too.
road_catalogues()
{
    echo "guid $guidA 0" >"$work/catalogue-1"
    if (($# == 3)); then
        echo "doc KV-DOC-0002 $(_road_catalogue_field "$1") $(_road_catalogue_field "$2")" \
            "$(_road_catalogue_field "$3") 10" >>"$work/catalogue-1"
    fi
    cp "$work/catalogue-1" "$work/catalogue-2" && echo "guid $guidC 0" >>"$work/catalogue-2"
}

# road_start_server CATALOGUE PORT LOG: starts the reference server in work, where CATALOGUE and
# LOG are, and sets serverPid and port (0 lets it pick one).
road_start_server()
{
    e2e_start_permission_server _road_server "$work" "$2" --catalogue "$1" \
        --client-version 2.0.0.1066 --info-url http://downloads.quorvane.example/kelvaro \
        --log "$3" ||
        fail "the reference server did not start"
    serverPid=$E2E_SERVER_PID port=$E2E_SERVER_PORT
}
_road_server() { cd "$work" && exec "${road_server[@]}" "$@"; }
road_stop_server()
{
    kill "$serverPid" 2>/dev/null
    wait "$serverPid" 2>/dev/null
}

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

# road_drive: the road, from the started program's welcome page to its end after Finish, with
# the first server running (road_start_server catalogue-1 0 server-1.log) and the second
# started in its place at the error page.
road_drive()
{
    waitTrace "page PageWelcome" 1 90
    window=$(e2e_wait_window '^Kelvaro$' 30) || fail "no window"
    # The update check went out as the welcome page came up (nothing waits for its reply).
    e2e_wait_for 20 grep -q 'Request=ClientCheckUpdate' "$work/server-1.log" || fail "no update check"
    road_shot welcome

    pressUntil Return "page PageSelectDocuments" 1
    e2e_select_all_listed "$window" || fail "Next never appeared on the selection page"
    road_shot selection

    pressUntil Return "page PageConfirmDocuments" 1
    road_shot confirmation
    pressUntil Return "page PageProcessDocuments" 1
    # The first document's request: the processing page is under way, its waiting bar moving.
    e2e_wait_for 30 grep -q "GUID=$guidA" "$work/server-1.log" || fail "no request for document A"
    road_shot processing moving

    e2e_wait_for 90 eval 'e2e_trace_has "page PageError" 1 || e2e_trace_has "page PageSuccess" 1' ||
        fail "the first run did not end"
    e2e_trace_has "page PageError" 1 || fail "the first run ended on the success page"
    road_shot error

    # The server learns document C; the program's next connection reaches the new one.
    road_stop_server
    road_start_server catalogue-2 "$port" server-2.log

    # Back on the error page retries the failed document.
    pressUntil alt+b "page PageProcessDocuments" 2
    e2e_wait_for 60 eval 'e2e_trace_has "page PageError" 2 || e2e_trace_has "page PageSuccess" 1' ||
        fail "the retry did not end"
    e2e_trace_has "page PageSuccess" 1 || fail "the retry ended on the error page"
    road_shot success

    # Finish ends the program.
    # (Waited for here, not in a subshell: only this shell can collect the exit code.)
    programEnded() { ! kill -0 "$kelvaroPid" 2>/dev/null; }
    local attempt rc=0
    for ((attempt = 0; attempt < 3; attempt++)); do
        pressKey Return
        e2e_wait_for 20 programEnded && break
    done
    programEnded || fail "Finish did not end the program"
    wait "$kelvaroPid" || rc=$?
    [[ "$rc" == 0 ]] || fail "the program ended with $rc"
    road_stop_server
}

# road_check [DISK_ID USER_ID HOST_ID]: the pages came in the road's order; the first server
# heard the update check without a cookie, then A, B (with the machine's identifiers, when
# given) and C, each with the cookie its first reply set; the second server C alone, still with
# the first server's cookie (the client keeps it).
road_check()
{
    local expectedPages pages cookie log expected expected2
    expectedPages=$'page PageWelcome\npage PageSelectDocuments\npage PageConfirmDocuments
page PageProcessDocuments\npage PageError\npage PageProcessDocuments\npage PageSuccess'
    pages=$(grep '^page ' "$E2E_TRACE")
    [[ "$pages" == "$expectedPages" ]] || fail "pages, in order:"$'\n'"$pages"

    # (The Windows server ends its lines with CR LF.)
    mapfile -t log < <(tr -d '\r' <"$work/server-1.log")
    cookie=${log[1]-}
    cookie=${cookie#*$'\t'}
    [[ "$cookie" =~ ^Cookie:\ session=[0-9a-f]{32}$ ]] || fail "no session cookie sent back: ${log[1]-}"
    expected=("GET /?Request=ClientCheckUpdate HTTP/1.1"$'\t'"(no cookie)"
        "GET /?Request=Unlock&GUID=$guidA HTTP/1.1"$'\t'"$cookie")
    if (($# == 3)); then
        expected+=("GET /?Request=Unlock&DocID=KV-DOC-0002&DiskID=$1&UserID=$2&HostID=$3 HTTP/1.1"$'\t'"$cookie")
    fi
    expected+=("GET /?Request=Unlock&GUID=$guidC HTTP/1.1"$'\t'"$cookie")
    expected2=("GET /?Request=Unlock&GUID=$guidC HTTP/1.1"$'\t'"$cookie")
    if [[ "$(printf '%s\n' "${log[@]}")" != "$(printf '%s\n' "${expected[@]}")" ||
        "$(tr -d '\r' <"$work/server-2.log")" != "$(printf '%s\n' "${expected2[@]}")" ]]; then
        e2e_log "expected requests, first server:" && printf '%s\n' "${expected[@]}" >&2
        e2e_log "expected requests, second server:" && printf '%s\n' "${expected2[@]}" >&2
        fail "the servers saw other requests"
    fi
}
