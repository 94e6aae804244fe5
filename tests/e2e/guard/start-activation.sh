#!/usr/bin/env bash
# start-activation.sh x11|wayland KELVARO TEXT_DIR
#
# What the launcher hands a start to end its busy feedback and bring the window forward reaches
# the program's first window:
#   - on X11, DESKTOP_STARTUP_ID, which the toolkit reads itself: once the first window is mapped,
#     it ends the launcher's feedback with a startup message ("remove: ID=…") on the root
#     window, which it sends only for a start that has such an identifier;
#   - on Wayland (weston, headless), XDG_ACTIVATION_TOKEN, which the program takes out of the
#     environment at its start: the first window hands it to the compositor (weston offers no
#     activation, so the log's detail says it tried with the window's surface).
source "$(dirname "$0")/../lib.sh"
mode=$1 kelvaro=$(realpath "$2") texts=$(realpath "$3")

case $mode in
x11) e2e_start_xvfb ;;
wayland) e2e_start_weston ;;
*) e2e_fail "unknown mode $mode" ;;
esac
scratch=$(e2e_scratch_dir)
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state
export KELVARO_NETWORK_STATE=offline KELVARO_LOG=debug
export KELVARO_PERMISSION_SERVER="http://127.0.0.1:$(e2e_closed_port)"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"
cd "$texts" || e2e_fail "no text folder $texts"
log=$XDG_STATE_HOME/Quorvane/Relicor/kelvaro.log

if [[ $mode == x11 ]]; then
    # Watches the root window's messages; ready once it has seen a property of the test's own.
    # A watcher that ended (a busy server can refuse a new client for a moment) is started again.
    startXev()
    {
        xev -root -event property >>"$scratch/xev.out" 2>&1 &
        xevPid=$!
        e2e_track "$xevPid"
    }
    startXev
    xevReady()
    {
        kill -0 "$xevPid" 2>/dev/null || startXev
        xprop -root -f _KELVARO_E2E_READY 8s -set _KELVARO_E2E_READY yes &&
            grep -q '_KELVARO_E2E_READY' "$scratch/xev.out"
    }
    if ! e2e_wait_for 60 xevReady; then
        e2e_log "xev's output:" && cat "$scratch/xev.out" >&2
        kill -0 "$xevPid" 2>/dev/null && e2e_log "xev still runs" || e2e_log "xev ended"
        e2e_fail "xev does not watch the root window"
    fi
fi

startId=kelvaro-e2e-start_TIME4242
token=kelvaro-e2e-activation-token
(
    export DESKTOP_STARTUP_ID=$startId XDG_ACTIVATION_TOKEN=$token
    [[ $mode == wayland ]] && export WAYLAND_DEBUG=client
    exec "$kelvaro"
) >"$scratch/kelvaro.out" 2>&1 &
pid=$!
e2e_track "$pid"

fail()
{
    e2e_log "program's output:" && tail -n 200 "$scratch/kelvaro.out" >&2
    e2e_log "log:" && cat "$log" >&2 2>/dev/null
    e2e_fail "$*"
}

if [[ $mode == x11 ]]; then
    window=$(e2e_wait_window '^Kelvaro$' 60) || fail "no window"
    startMessage() { grep -q '(_NET_STARTUP_INFO_BEGIN)' "$scratch/xev.out"; }
    e2e_wait_for 20 startMessage || fail "no startup message ended the launcher's feedback"
    e2e_log "the start's identifier ended the launcher's feedback once the first window showed"
else
    e2e_wait_for 60 grep -q 'xdg_toplevel@[0-9]*\.set_title("Kelvaro")' "$scratch/kelvaro.out" ||
        fail "no window"
    handed() { grep -q "debug kelvaro.guard: the first window .*start's activation token" "$log"; }
    e2e_wait_for 20 handed || fail "the first window was not handed the start's activation token"
    e2e_log "the first window handed on the start's activation token"
fi
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill "$pid"
e2e_wait_exit "$pid" 20 >/dev/null || fail "the program did not end"
e2e_log "ok"
