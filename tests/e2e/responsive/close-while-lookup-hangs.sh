#!/usr/bin/env bash
# close-while-lookup-hangs.sh KELVARO PLUGIN_DIR RESOURCES HANGING_LOOKUP_LIBRARY
#
# The end of the program gives up its lock before it waits for workers it cannot interrupt: the
# update check's name lookup hangs (a preloaded lookup holds it until the test lets it go), the
# user closes the window, and a new start runs its own window at once, while the first program
# is still waiting for its lookup. Were the lock let go only after that wait, the new start would
# find it held and leave. The first program still runs when the second shows its window (else
# the order would not have been tested); once the lookup is let go, it ends with exit code 0.
source "$(dirname "$0")/../lib.sh"

kelvaro=$1 pluginDir=$2 resources=$3 hangingLookup=$4

e2e_start_xvfb
work=$(e2e_scratch_dir)
mkdir -p "$work/lookup" "$work/second"

fail()
{
    e2e_log "page trace:" && cat "$work/pages.log" >&2 2>/dev/null
    e2e_log "first program's output:" && cat "$work/kelvaro.out" >&2 2>/dev/null
    e2e_log "second program's output:" && cat "$work/second.out" >&2 2>/dev/null
    e2e_fail "$*"
}

LD_PRELOAD=$hangingLookup KELVARO_E2E_LOOKUP_DIR=$work/lookup \
    e2e_start_traced_kelvaro "$kelvaro" "$resources" "$pluginDir" "$work" \
    "http://permission.hang.example:80"
first=$E2E_KELVARO_PID

window=$(e2e_wait_window '^Kelvaro$' 60) || fail "the first program shows no window"
e2e_wait_for 60 test -e "$work/lookup/started" || fail "the update check's lookup did not begin"

# Esc is Cancel on the welcome page; Enter is Finish on the cancel page.
e2e_press_until "$window" Escape 10 e2e_trace_has "page PageCancel" 1 ||
    fail "Esc did not lead to the cancel page"
windowGone() { [[ -z "$(xdotool search --onlyvisible --pid "$first" 2>/dev/null)" ]]; }
e2e_press_until "$window" Return 10 windowGone || fail "Finish did not close the first window"
kill -0 "$first" 2>/dev/null || fail "the first program ended although its lookup still hangs"

# A new start, as the user makes it: same home, same runtime folder, nothing preloaded.
(
    cd "$resources" || exit 1
    exec env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
        KELVARO_NETWORK_STATE=offline KELVARO_PERMISSION_SERVER="http://127.0.0.1:$(e2e_closed_port)" \
        "$kelvaro"
) >"$work/second.out" 2>&1 &
second=$!
e2e_track "$second"
secondWindow() { [[ -n "$(xdotool search --onlyvisible --pid "$second" --name '^Kelvaro$' 2>/dev/null)" ]]; }
e2e_wait_for 60 secondWindow ||
    fail "the second start shows no window of its own (it ran: $(kill -0 "$second" 2>/dev/null && echo yes || echo no))"
kill -0 "$first" 2>/dev/null ||
    fail "the first program had ended before the second showed its window: the order went untested"
e2e_log "the second start runs its window while the first still waits for its lookup"

touch "$work/lookup/release"
e2e_wait_exit "$first" 60 >/dev/null || fail "the first program did not end once its lookup ended"
((E2E_EXIT_CODE == 0)) || fail "the first program ended with exit code $E2E_EXIT_CODE"
kill "$second"
e2e_wait_exit "$second" 20 >/dev/null || fail "the second program did not end"
e2e_log "ok"
exit 0
