#!/usr/bin/env bash
# two-copies.sh KELVARO RECORDER TEXT_DIR [about|no-lock]
#
# A second copy of the program, started while the first runs, ends with exit code 0 at once,
# without a window or a server request, and the first copy's window comes to the front: its
# main window, or (with "about") its about box, opened first from the help page. With "no-lock"
# the runtime folder and every private folder the lock could go to instead are open to others,
# so that no copy can have the per-user lock: the window search alone finds the first copy.
source "$(dirname "$0")/../lib.sh"
kelvaro=$(realpath "$1") recorder=$(realpath "$2") texts=$(realpath "$3") mode=${4:-main}

e2e_start_xvfb
scratch=$(e2e_scratch_dir)
if [[ $mode == no-lock ]]; then
    chmod 755 "$XDG_RUNTIME_DIR"
    # Qt then makes a runtime folder of its own in TMPDIR: in the scratch folder it goes with
    # the test.
    export TMPDIR=$scratch
fi
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config KELVARO_NETWORK_STATE=online
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
if [[ $mode == no-lock ]]; then
    # The folders the lock falls back to, there first and open to others.
    export XDG_STATE_HOME=$scratch/state
    for fallback in "$TMPDIR/kelvaro-$(id -u)" "$XDG_STATE_HOME/Quorvane/Relicor/lock-$(hostname)"; do
        mkdir -p "$fallback" && chmod 777 "$fallback" || e2e_fail "cannot make $fallback"
    done
fi
cd "$texts" || e2e_fail "no text folder $texts"

# Later copies talk to a recorder that notes every connection.
"$recorder" "$scratch/port" "$scratch/connections" &
e2e_track $!
e2e_wait_for 10 test -s "$scratch/port" || e2e_fail "the recorder did not start"
recorder_address="http://127.0.0.1:$(cat "$scratch/port")"

# The first copy's update check fails at once on a port nobody listens on.
KELVARO_PERMISSION_SERVER="http://127.0.0.1:$(e2e_closed_port)" "$kelvaro" \
    >"$scratch/first.log" 2>&1 &
first=$!
e2e_track $first
main=$(e2e_wait_window '^Kelvaro$' 60) || {
    cat "$scratch/first.log" >&2
    e2e_fail "the first copy shows no window"
}
e2e_log "first copy: pid $first, window $main"

# start_again EXPECTED_WINDOW WHAT: starts another copy while a different program has the
# focus; checks that copy's end and that EXPECTED_WINDOW came to the front.
start_again()
{
    local expected=$1 what=$2
    e2e_distract
    local elsewhere=$E2E_DISTRACT_WINDOW
    [[ $(xdotool getwindowfocus) == "$elsewhere" ]] || e2e_fail "could not move the focus away"
    local before
    before=$(e2e_visible_windows)

    KELVARO_PERMISSION_SERVER="$recorder_address" "$kelvaro" >"$scratch/second.log" 2>&1 &
    local second=$!
    local deadline=$((SECONDS + 10)) shown=0
    while kill -0 "$second" 2>/dev/null; do
        if (($(e2e_visible_windows) > before)); then
            shown=1
        fi
        ((SECONDS < deadline)) || {
            kill "$second"
            e2e_fail "$what: the second copy did not end within 10 s"
        }
        sleep 0.05
    done
    local rc=0
    wait "$second" || rc=$?
    cat "$scratch/second.log" >&2
    ((rc == 0)) || e2e_fail "$what: the second copy ended with exit code $rc"
    ((shown == 0)) || e2e_fail "$what: the second copy showed a window"

    kill -0 "$first" 2>/dev/null || e2e_fail "$what: the first copy ended"
    e2e_wait_for 10 bash -c "[[ \$(xdotool getwindowfocus) == $expected ]]" ||
        e2e_fail "$what: focus is on $(xdotool getwindowfocus), not on $expected"
    e2e_is_above "$expected" "$elsewhere" || e2e_fail "$what: window $expected was not raised"
    e2e_is_above "$main" "$elsewhere" || e2e_fail "$what: the main window was not raised"
    # Give a request that was under way time to arrive.
    sleep 1
    if [[ -s "$scratch/connections" ]]; then
        cat "$scratch/connections" >&2
        e2e_fail "$what: the second copy sent a request"
    fi
    kill "$E2E_DISTRACT_PID" 2>/dev/null
    e2e_log "$what: ok"
}

if [[ $mode == main || $mode == no-lock ]]; then
    start_again "$main" "main window ($mode)"
    if [[ $mode == no-lock ]]; then
        for folder in "$XDG_RUNTIME_DIR" "$TMPDIR/kelvaro-$(id -u)" \
            "$XDG_STATE_HOME/Quorvane/Relicor/lock-$(hostname)"; do
            [[ ! -e $folder/kelvaro.lock ]] || e2e_fail "a lock was taken in $folder, open to others"
        done
    fi
    exit 0
fi

# The about box opens from the help page's last link, "Program version information": the help
# page is awaited (a picture of the window that holds still, differs from the welcome page's and
# shows links) before the click.
e2e_still_shot "$main" "$scratch/welcome.png" || e2e_fail "no picture of the welcome page"
xdotool windowfocus --sync "$main" key --clearmodifiers alt+h
help_page_shown()
{
    e2e_still_shot "$main" "$scratch/help.png" || return 1
    local differing
    differing=$(e2e_differing_pixels "$scratch/welcome.png" "$scratch/help.png" 2>/dev/null) &&
        ((differing > 0)) || return 1
    read -r link_x link_y < <(e2e_last_link_at "$scratch/help.png")
    [[ -n "${link_y:-}" ]]
}
e2e_wait_for 30 help_page_shown || e2e_fail "the help page with its links did not show after Alt+H"
e2e_log "last help link at $link_x,$link_y"
root_window=$(printf '%d' "$(xwininfo -root | awk '/Window id:/ { print $4; exit }')")
about=
about_box_shown()
{
    about=$(xdotool search --onlyvisible --pid "$first" --name '' 2>/dev/null |
        grep -vx -e "$main" -e "$root_window" | head -n1)
    [[ -n "$about" ]]
}
xdotool mousemove --window "$main" "$link_x" "$link_y" click 1
e2e_wait_for 10 about_box_shown ||
    e2e_fail "the about box did not open from the help page's last link"
e2e_log "about box: window $about"
start_again "$about" "about box"
