#!/usr/bin/env bash
# slow-server-batch.sh KELVARO SERVER SAMPLE_PDF PLUGIN_DIR RESOURCES
#
# A batch of two documents against a server that answers each request after ten seconds, with
# the real one-second pauses. While the program waits for the first answer the window is moved
# and uncovered and must paint itself, and its waiting bar must go on moving; Esc then leaves
# the window up, the batch asks for the second document, and the program ends once the batch
# is over.
source "$(dirname "$0")/../lib.sh"

kelvaro=$1 server=$2 samplePdf=$3 pluginDir=$4 resources=$5

e2e_start_xvfb
work=$(e2e_scratch_dir)
docs=$work/documents
mkdir -p "$docs" "$work/config/Quorvane"

fail()
{
    import -window root "$work/failure.png" 2>/dev/null
    e2e_log "page trace:" && cat "$work/pages.log" >&2 2>/dev/null
    e2e_log "server log:" && cat "$work/server.log" >&2 2>/dev/null
    e2e_log "program output:" && cat "$work/kelvaro.out" >&2 2>/dev/null
    e2e_fail "$*"
}

# GUID documents: the requests need no machine identifier.
"$samplePdf" --duid KV-SLOW-1 --svid 12_11111111-2222-4333-8444-555555555555 "$docs/a.pdf" &&
    "$samplePdf" --duid KV-SLOW-2 --svid 12_66666666-7777-4888-8999-AAAAAAAAAAAA "$docs/b.pdf" ||
    fail "sample documents"
e2e_start_permission_server "$server" "$work" 0 --unknown-retval 0 --delay-ms 10000 \
    --log "$work/server.log" || fail "the reference server did not start"

printf '[Relicor]\nLastDirectory="%s"\n' "$(sed 's/[\\"]/\\&/g' <<<"$docs")" \
    >"$work/config/Quorvane/Relicor.conf"
e2e_start_traced_kelvaro "$kelvaro" "$resources" "$pluginDir" "$work" \
    "http://127.0.0.1:$E2E_SERVER_PORT"
kelvaroPid=$E2E_KELVARO_PID

window=$(e2e_wait_window '^Kelvaro$' 30) || fail "no window"
# pressUntil KEY LINE: presses KEY until LINE stands in the trace.
pressUntil()
{
    e2e_press_until "$window" "$1" 20 e2e_trace_has "$2" 1 ||
        fail "pressed $1 three times without \"$2\""
}
unlockRequests()
{
    local n
    n=$(grep -c 'Request=Unlock' "$work/server.log" 2>/dev/null)
    printf '%s\n' "${n:-0}"
}

pressUntil Return "page PageSelectDocuments"
e2e_select_all_listed "$window" || fail "Next never appeared on the selection page"
pressUntil Return "page PageConfirmDocuments"
pressUntil Return "page PageProcessDocuments"

# The first request is out; the server keeps the program waiting for ten seconds.
e2e_wait_for 20 eval '(($(unlockRequests) >= 1))' || fail "no unlock request reached the server"
asked=$SECONDS

# --- the window lives while it waits -----------------------------------------------------------
geometry()
{
    xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        END { print x, y }'
}
xdotool windowmove --sync "$window" 40 30 >/dev/null 2>&1
e2e_wait_for 5 eval '[[ "$(geometry)" == "40 30" ]]' || fail "the window did not move: $(geometry)"
# Another window over the header's left end, then gone: what lay under it must be painted again
# by the program itself (the display keeps nothing of a covered window).
xmessage -name cover -title cover -geometry 300x120+40+30 "covering" &
coverPid=$!
e2e_track "$coverPid"
e2e_wait_window '^cover$' 10 >/dev/null || fail "the covering window did not show"
kill "$coverPid" && wait "$coverPid" 2>/dev/null
# The header's gradient starts navy at its left end: 20 pixels in, 5 down lies inside it.
headerPixel()
{
    import -window root -crop 1x1+60+35 -depth 8 txt:- 2>/dev/null | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'
}
isNavy()
{
    local rgb
    rgb=$(headerPixel)
    [[ -n "$rgb" ]] && ((16#${rgb:0:2} < 0x40 && 16#${rgb:2:2} < 0x40 && 16#${rgb:4:2} > 0x60))
}
e2e_wait_for 3 isNavy || fail "the uncovered header was not painted again (pixel $(headerPixel))"
# The waiting bar keeps sliding: two pictures of the window a moment apart differ.
import -window "$window" "$work/wait-1.png" && sleep 0.6 && import -window "$window" "$work/wait-2.png" ||
    fail "no picture of the window"
differing=$(e2e_differing_pixels "$work/wait-1.png" "$work/wait-2.png") ||
    fail "the pictures of the window cannot be compared"
((differing > 0)) || fail "the window stood still"

# --- Esc during the wait -----------------------------------------------------------------------
xdotool windowfocus --sync "$window" >/dev/null 2>&1
xdotool key Escape
sleep 1
xdotool search --onlyvisible --name '^Kelvaro$' >/dev/null || fail "Esc hid the window during the batch"
((SECONDS - asked < 10)) || e2e_log "slow machine: the checks above outlasted the server's wait"
# The batch goes on: the second document is asked for, the window still up meanwhile.
e2e_wait_for 30 eval '(($(unlockRequests) >= 2))' || fail "the batch did not go on after Esc"
xdotool search --onlyvisible --name '^Kelvaro$' >/dev/null || fail "the window went during the batch"
programEnded() { ! kill -0 "$kelvaroPid" 2>/dev/null; }
e2e_wait_for 40 programEnded || fail "the program did not end after the batch"
rc=0
wait "$kelvaroPid" || rc=$?
[[ "$rc" == 0 ]] || fail "the program ended with $rc"
e2e_trace_has "page PageSuccess" 1 || fail "the batch did not run to its end"
e2e_log "the window lived through the server's waits, and Esc waited for the batch"
exit 0
