#!/usr/bin/env bash
# window-move.sh WINE-RUN KELVARO.exe RESOURCES
#
# The main window of the Windows program under Wine, on a private X server without a window
# manager, dragged by its header band: the system's own move takes it along with the mouse, and
# it stays where the button is released. KELVARO.exe is the program with the page trace built in.
source "$(dirname "$0")/../lib.sh"

wine_run=$1 kelvaro=$2 resources=$3

e2e_start_xvfb
unset QT_QPA_PLATFORM
e2e_wine_prefix "$wine_run"
work=$(e2e_scratch_dir)
e2e_start_traced_windows_kelvaro "$kelvaro" "$resources" "$work/pages.trace" "$work/kelvaro.out" \
    "http://127.0.0.1:$(e2e_closed_port)"
e2e_wait_for 90 e2e_trace_has "page PageWelcome" 1 || e2e_fail "no welcome page"
window=$(e2e_wait_window '^Kelvaro$' 30) || e2e_fail "no window"

position() { xdotool getwindowgeometry "$window" | sed -n 's/^ *Position: \([0-9-]*,[0-9-]*\).*/\1/p'; }
before=$(position)
[[ -n "$before" ]] || e2e_fail "no position for the window"
e2e_log "window at $before"

# Press on the header band, right of its caption; move in steps; release.
xdotool mousemove --window "$window" 600 25 mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove_relative -- 10 7
    sleep 0.1
done
xdotool mouseup 1
expected="$((${before%,*} + 60)),$((${before#*,} + 42))"
moved() { [[ "$(position)" == "$expected" ]]; }
e2e_wait_for 10 moved || e2e_fail "the window is at $(position) after the drag, not at $expected"
e2e_log "moved to $expected"

# Released: moving the mouse on does not take the window along.
xdotool mousemove_relative -- 30 30
sleep 0.5
moved || e2e_fail "the window followed the mouse after the release: $(position)"
e2e_log "PASS"
