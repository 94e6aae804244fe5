#!/usr/bin/env bash
# copies.sh WINE-RUN GUARDED-COPY.EXE FOREGROUND-TITLE.EXE: the single-instance guard's Windows
# backends between processes under Wine, on a private X server. A second copy started while the
# first runs ends with exit code 0 without a window of its own and the first copy's window comes
# to the front, also when it asks the holder to come forward; two copies started together leave
# exactly one running.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../../support/wine-desktop.sh"
wine_run=$1 program=$2 foreground=$3

# Its copies run under the stage's shared Wine server, alone (one such test at a time): the
# prefix's desktop of an earlier program, on a display that is gone, ends first.
[[ -n ${WINEPREFIX:-} ]] && end_wine_desktop
e2e_start_xvfb
# Wine draws on the X server; Qt inside the program uses its Windows platform.
unset QT_QPA_PLATFORM
scratch=$(e2e_scratch_dir)

# start NAME [ARGUMENT]: starts a copy; its pid in started.
start()
{
    local name=$1
    shift
    "$wine_run" "$program" "$@" >"$scratch/$name.log" 2>&1 &
    started=$!
    e2e_track "$started"
}
kelvaroWindows() { xdotool search --onlyvisible --name '^Kelvaro$' 2>/dev/null; }
inFront() { "$wine_run" "$foreground" 2>/dev/null | tr -d '\r'; }
stop()
{
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    e2e_wait_for 30 eval '[[ -z "$(kelvaroWindows)" ]]' || e2e_fail "a window stayed after its copy"
}

start first
first=$started
main=$(e2e_wait_window '^Kelvaro$' 90) || e2e_fail "the first copy shows no window"
e2e_log "first copy: pid $first, window $main"

# Another Windows program comes to the front; Wine keeps the foreground among its own windows.
"$wine_run" notepad >"$scratch/notepad.log" 2>&1 &
notepad=$!
e2e_track "$notepad"
elsewhere=$(e2e_wait_window 'Notepad' 60) || e2e_fail "the other program shows no window"

# secondCopy WHAT [ARGUMENT]: a second copy ends with 0 at once, showing nothing, and the first
# copy's window comes to the front.
secondCopy()
{
    local what=$1
    shift
    xdotool mousemove --window "$elsewhere" 50 50 click 1
    e2e_wait_for 20 eval '[[ "$(inFront)" == *Notepad* ]]' ||
        e2e_fail "$what: the other program is not in front: $(inFront)"
    start second "$@"
    local second=$started shown=0 deadline=$((SECONDS + 60))
    while kill -0 "$second" 2>/dev/null; do
        (($(kelvaroWindows | wc -l) > 1)) && shown=1
        ((SECONDS < deadline)) || e2e_fail "$what: the second copy did not end within 60 s"
        sleep 0.1
    done
    local rc=0
    wait "$second" || rc=$?
    ((rc == 0)) || e2e_fail "$what: the second copy ended with $rc: $(cat "$scratch/second.log")"
    ((shown == 0)) || e2e_fail "$what: the second copy showed a window"
    kill -0 "$first" 2>/dev/null || e2e_fail "$what: the first copy ended"
    e2e_wait_for 20 eval '[[ "$(inFront)" == Kelvaro ]]' ||
        e2e_fail "$what: $(inFront) is in front, not the first copy"
    e2e_is_above "$main" "$elsewhere" || e2e_fail "$what: the first copy's window was not raised"
    e2e_log "$what: the second copy ended with 0, the first came to the front"
}
secondCopy "window search"
secondCopy "asking the holder" --ask-holder
kill "$notepad" 2>/dev/null
stop "$first"

# Two copies started together: one yields, one runs.
start together-1
one=$started
start together-2
two=$started
e2e_wait_for 90 eval '! kill -0 "$one" 2>/dev/null || ! kill -0 "$two" 2>/dev/null' ||
    e2e_fail "both copies still run after 90 s"
if kill -0 "$one" 2>/dev/null; then
    running=$one ended=$two
else
    running=$two ended=$one
fi
rc=0
wait "$ended" || rc=$?
((rc == 0)) || e2e_fail "the copy that yielded ended with $rc"
e2e_wait_window '^Kelvaro$' 90 >/dev/null || e2e_fail "the copy that runs shows no window"
kill -0 "$running" 2>/dev/null || e2e_fail "no copy runs"
windows=$(kelvaroWindows | wc -l)
((windows == 1)) || e2e_fail "$windows windows titled Kelvaro"
stop "$running"
e2e_log "two copies together: one runs"
e2e_log "PASS"
