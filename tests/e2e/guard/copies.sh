#!/usr/bin/env bash
# copies.sh x11|wayland KELVARO TEXT_DIR
#
# One copy per user, on an X server (Xvfb) or a real Wayland compositor (weston, headless):
#   - a second copy started while the first runs ends with exit code 0 without a window, and
#     the first stays;
#   - ten copies started at the same moment leave exactly one running, with its window;
#   - the same after the running copy was killed with SIGKILL (the lock is not left behind).
# On Wayland the copies' protocol logs (WAYLAND_DEBUG) tell which of them made a window.
source "$(dirname "$0")/../lib.sh"
mode=$1 kelvaro=$(realpath "$2") texts=$(realpath "$3")

case $mode in
x11) e2e_start_xvfb ;;
wayland) e2e_start_weston ;;
*) e2e_fail "unknown mode $mode" ;;
esac
scratch=$(e2e_scratch_dir)
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config KELVARO_NETWORK_STATE=offline
export KELVARO_PERMISSION_SERVER="http://127.0.0.1:$(e2e_closed_port)"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
cd "$texts" || e2e_fail "no text folder $texts"

copies=0 gate=
# start_copy: starts a copy, logging to $scratch/copy-N.log; sets started_pid. Copies wait on
# the shared gate (an flock held by this script) when it is closed.
start_copy()
{
    local log=$scratch/copy-$((++copies)).log
    (
        # The gate's lock is the script's alone.
        [[ -z ${gate:-} ]] || exec {gate}>&-
        flock -s "$scratch/gate" true
        if [[ $mode == wayland ]]; then
            export WAYLAND_DEBUG=client
        fi
        exec "$kelvaro"
    ) >"$log" 2>&1 &
    started_pid=$!
    e2e_track "$started_pid"
    started_log=$log
}

# made_window LOG: whether the copy that wrote LOG made a top-level window.
made_window()
{
    if [[ $mode == wayland ]]; then
        grep -q 'xdg_toplevel@[0-9]*\.set_title("Kelvaro")' "$1"
    else
        false
    fi
}

# wait_for_window PID LOG: the copy shows its main window within a minute.
wait_for_window()
{
    local pid=$1 log=$2
    if [[ $mode == wayland ]]; then
        e2e_wait_for 60 made_window "$log"
    else
        e2e_wait_for 60 bash -c "xdotool search --onlyvisible --pid $pid --name '^Kelvaro\$' >/dev/null"
    fi || {
        cat "$log" >&2
        e2e_fail "copy $pid shows no window"
    }
}

# visible_windows: the number of the program's visible main windows (X11 only).
visible_windows() { xdotool search --onlyvisible --name '^Kelvaro$' 2>/dev/null | wc -l; }

# ends_quietly PID LOG WHAT: the copy ends within 20 s, with exit code 0 and no window.
ends_quietly()
{
    local pid=$1 log=$2 what=$3
    e2e_wait_exit "$pid" 20 >/dev/null || {
        cat "$log" >&2
        e2e_fail "$what: copy $pid did not end"
    }
    ((E2E_EXIT_CODE == 0)) || {
        cat "$log" >&2
        e2e_fail "$what: copy $pid ended with exit code $E2E_EXIT_CODE"
    }
    ! made_window "$log" || e2e_fail "$what: copy $pid made a window"
}

# ten_at_once WHAT: starts ten copies at the same moment; exactly one of them stays, with its
# window, and the others end quietly. Sets survivor.
ten_at_once()
{
    local what=$1 pids=() logs=() i
    exec {gate}>"$scratch/gate"
    flock -x "$gate"
    for ((i = 0; i < 10; i++)); do
        start_copy
        pids+=("$started_pid")
        logs+=("$started_log")
    done
    sleep 0.5 # every copy waits at the gate
    flock -u "$gate"
    exec {gate}>&-
    gate=

    local deadline=$((SECONDS + 60)) running
    while :; do
        running=()
        for i in "${!pids[@]}"; do
            kill -0 "${pids[$i]}" 2>/dev/null && running+=("$i")
        done
        ((${#running[@]} <= 1)) && break
        ((SECONDS < deadline)) || e2e_fail "$what: ${#running[@]} copies still run after 60 s"
        sleep 0.2
    done
    ((${#running[@]} == 1)) || e2e_fail "$what: no copy runs"
    local kept=${running[0]}
    survivor=${pids[$kept]}
    for i in "${!pids[@]}"; do
        ((i == kept)) || ends_quietly "${pids[$i]}" "${logs[$i]}" "$what"
    done
    wait_for_window "$survivor" "${logs[$kept]}"
    # It stays.
    sleep 2
    kill -0 "$survivor" 2>/dev/null || e2e_fail "$what: the remaining copy ended"
    if [[ $mode == x11 ]]; then
        (($(visible_windows) == 1)) || e2e_fail "$what: $(visible_windows) windows show"
    fi
    e2e_log "$what: copy $survivor runs alone"
}

# --- a second copy ------------------------------------------------------------------------------
start_copy
first=$started_pid first_log=$started_log
wait_for_window "$first" "$first_log"
start_copy
ends_quietly "$started_pid" "$started_log" "second copy"
sleep 1
kill -0 "$first" 2>/dev/null || e2e_fail "the first copy ended when the second started"
e2e_log "second copy: ended, the first runs"
kill "$first"
e2e_wait_exit "$first" 10 >/dev/null || e2e_fail "the first copy did not end"

# --- ten at once, and again after the running one was killed ------------------------------------
ten_at_once "ten copies"
kill -KILL "$survivor"
e2e_wait_exit "$survivor" 10 >/dev/null || e2e_fail "the killed copy is still there"
ten_at_once "ten copies after SIGKILL"
e2e_log "ok"
