#!/usr/bin/env bash
# endless-reply-start.sh KELVARO PLUGIN_DIR RESOURCES
#
# A start against a server that never finishes its reply (a header line every few seconds, so
# no idle limit ever runs out): the window shows within seconds, although the update check is
# still waiting for the server, and Esc then Finish end the program at once.
source "$(dirname "$0")/../lib.sh"

kelvaro=$1 pluginDir=$2 resources=$3

e2e_start_xvfb
work=$(e2e_scratch_dir)

fail()
{
    e2e_log "page trace:" && cat "$work/pages.log" >&2 2>/dev/null
    e2e_log "server log:" && cat "$work/server.log" >&2 2>/dev/null
    e2e_log "program output:" && cat "$work/kelvaro.out" >&2 2>/dev/null
    e2e_fail "$*"
}

python3 "$(dirname "$0")/endless-reply-server.py" "$work/port" "$work/server.log" 3 120 &
e2e_track $!
e2e_wait_for 20 test -s "$work/port" || fail "the server did not start"
port=$(cat "$work/port")

started=$SECONDS
e2e_start_traced_kelvaro "$kelvaro" "$resources" "$pluginDir" "$work" "http://127.0.0.1:$port"
kelvaroPid=$E2E_KELVARO_PID

# Seconds, not the 30 of an idle limit nor the minutes of a whole exchange: the shared machine
# may be slow to start a program, never that slow.
window=$(e2e_wait_window '^Kelvaro$' 15) || fail "no window within 15 s of the start"
e2e_log "window shown $((SECONDS - started)) s after the start"
e2e_wait_for 15 grep -q '^request GET /?Request=ClientCheckUpdate ' "$work/server.log" ||
    fail "the update check did not reach the server"
grep -q '^closed$' "$work/server.log" && fail "the update check gave up on the server already"

programEnded() { ! kill -0 "$kelvaroPid" 2>/dev/null; }

# Esc is Cancel on the welcome page; Enter is Finish on the cancel page.
e2e_press_until "$window" Escape 10 e2e_trace_has "page PageCancel" 1 ||
    fail "Esc did not lead to the cancel page"
e2e_press_until "$window" Return 10 programEnded ||
    fail "Finish did not end the program while the check waited"
rc=0
wait "$kelvaroPid" || rc=$?
[[ "$rc" == 0 ]] || fail "the program ended with $rc"
# The program let go of the connection; the server did not end it.
e2e_wait_for 10 grep -q '^closed$' "$work/server.log" ||
    fail "the check's connection stayed open after the end"
e2e_log "the window showed and closed while the server was still answering"
exit 0
