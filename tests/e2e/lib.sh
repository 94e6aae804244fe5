# Helpers for end-to-end tests under a private display. Source it from a bash test script:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_start_xvfb                 # exports DISPLAY; everything is cleaned up on exit
#   e2e_start_weston               # or: a headless Wayland compositor, WAYLAND_DISPLAY
#   dir=$(e2e_scratch_dir)         # removed on exit
#   prog & e2e_track $!            # killed on exit if still running
#   id=$(e2e_wait_window "Kelvaro" 20) || e2e_fail "no window"
#
# Sourcing it gives the test a runtime folder of its own (XDG_RUNTIME_DIR): the program names
# its per-user lock after it, and the compositor puts its socket there, so tests that run side
# by side never meet each other or a copy the developer runs. The state folder, where the
# programs write their log (XDG_STATE_HOME), is the test's own as well.
#
# Needs Xvfb and xdotool, or weston.

set -uo pipefail

_e2e_pids=()
_e2e_xvfb_pid=
_e2e_weston_pid=
_e2e_wine=
# Every scratch folder lies in this one, made here in the script's own shell: a folder made
# inside $(...) could not be remembered for removal, this one is removed with all it holds.
_e2e_root=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-e2e.XXXXXX") || {
    printf '[e2e] FAIL: mktemp\n' >&2
    exit 1
}
mkdir -m 700 "$_e2e_root/runtime"
export XDG_RUNTIME_DIR=$_e2e_root/runtime
# The programs' log goes there too, never into the developer's own state folder.
export XDG_STATE_HOME=$_e2e_root/state

e2e_log() { printf '[e2e] %s\n' "$*" >&2; }
e2e_fail()
{
    printf '[e2e] FAIL: %s\n' "$*" >&2
    exit 1
}

e2e_cleanup()
{
    local pid
    for pid in "${_e2e_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${_e2e_pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    if [[ -n "$_e2e_wine" ]]; then
        # The server's folder lies in the test's root folder (TMPDIR), removed below.
        timeout 30 wineserver -k 2>/dev/null
        timeout 30 wineserver -w 2>/dev/null
    fi
    for pid in "$_e2e_xvfb_pid" "$_e2e_weston_pid"; do
        if [[ -n "$pid" ]]; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
    rm -rf -- "$_e2e_root"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# Remembers a background process, to be ended on exit. Call it in the shell that started the
# process, not in a $(...) subshell.
e2e_track() { _e2e_pids+=("$1"); }

# A fresh directory, removed on exit.
e2e_scratch_dir()
{
    local dir
    dir=$(mktemp -d "$_e2e_root/scratch.XXXXXX") || e2e_fail "mktemp"
    printf '%s\n' "$dir"
}

# _e2e_await_server PID LOG WHAT READY...: waits up to 10 s for the command READY to succeed
# while the server PID runs; fails with the server's LOG otherwise.
_e2e_await_server()
{
    local pid=$1 log=$2 what=$3 i
    shift 3
    for ((i = 0; i < 100; i++)); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$log" >&2
    e2e_fail "$what did not start"
}

# Starts Xvfb on a display number it picks itself (-displayfd: no lock files to race on) and
# exports DISPLAY once the server accepts connections. Its screen is 1024x768, or as
# E2E_XVFB_SCREEN says (WIDTHxHEIGHTxDEPTH).
e2e_start_xvfb()
{
    local meta
    meta=$(e2e_scratch_dir)
    Xvfb -displayfd 3 -screen 0 "${E2E_XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$meta/display" \
        2>"$meta/xvfb.log" &
    _e2e_xvfb_pid=$!
    _e2e_await_server "$_e2e_xvfb_pid" "$meta/xvfb.log" Xvfb test -s "$meta/display"
    export DISPLAY=":$(head -n1 "$meta/display")"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    e2e_log "Xvfb on $DISPLAY"
}

# Starts weston with its headless backend on a socket in the test's runtime folder and exports
# WAYLAND_DISPLAY and the Wayland platform for Qt, with no X display.
e2e_start_weston()
{
    local meta socket=kelvaro-e2e-wayland
    meta=$(e2e_scratch_dir)
    weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
        >"$meta/weston.log" 2>&1 &
    _e2e_weston_pid=$!
    _e2e_await_server "$_e2e_weston_pid" "$meta/weston.log" weston test -S "$XDG_RUNTIME_DIR/$socket"
    export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
    unset DISPLAY
    e2e_log "weston on $WAYLAND_DISPLAY"
}

# e2e_last_link_at PICTURE: "X Y", a point near the left end of the lowest link in a picture
# of a page, where the links are drawn in the link colour (pure blue). Prints nothing without
# one.
e2e_last_link_at()
{
    convert "$1" -depth 8 txt:- | awk '
    function byte(h) { return index("0123456789ABCDEF", substr(h, 1, 1)) * 16 + index("0123456789ABCDEF", substr(h, 2, 1)) - 17 }
    $3 ~ /^#/ {
        hex = toupper(substr($3, 2, 6))
        r = byte(substr(hex, 1, 2)); g = byte(substr(hex, 3, 2)); b = byte(substr(hex, 5, 2))
        if (r < 80 && g < 80 && b > 180) {
            split($1, xy, /[,:]/)
            x[NR] = xy[1] + 0; y[NR] = xy[2] + 0
            if (y[NR] > lowest) lowest = y[NR]
        }
    }
    END {
        left = -1
        for (i in y)
            if (y[i] > lowest - 14 && (left < 0 || x[i] < left)) left = x[i]
        if (left >= 0) print left + 15, lowest - 5
    }'
}

# e2e_differing_pixels A B [FUZZ]: how many pixels differ between two pictures of the same size
# (by more than FUZZ, such as 10%, when given). When a picture cannot be read, the sizes differ or
# the comparison fails otherwise, it says so, prints nothing and fails: never a count then.
e2e_differing_pixels()
{
    local a=$1 b=$2 size_a size_b out status=0 fuzz=()
    [[ -z ${3:-} ]] || fuzz=(-fuzz "$3")
    size_a=$(identify -format '%wx%h' "$a" 2>&1) && size_b=$(identify -format '%wx%h' "$b" 2>&1) || {
        e2e_log "cannot compare $a and $b: ${size_b:-$size_a}"
        return 2
    }
    [[ $size_a == "$size_b" ]] || {
        e2e_log "cannot compare $a ($size_a) and $b ($size_b): the sizes differ"
        return 2
    }
    # compare: status 0 when alike, 1 when they differ, 2 on an error.
    out=$(compare -metric AE "${fuzz[@]}" "$a" "$b" null: 2>&1) || status=$?
    if ((status > 1)) || [[ ! $out =~ ^[0-9]+(\.[0-9]+)?(e\+?[0-9]+)?$ ]]; then
        e2e_log "cannot compare $a and $b (status $status): $out"
        return 2
    fi
    awk '{ printf "%d\n", $1 }' <<<"$out"
}

# e2e_window_shot WINDOW FILE: the screen where WINDOW lies, with what lies above it as the user
# sees it (a picture of the window alone holds black where a pop-up covers it).
e2e_window_shot()
{
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
    [[ -n "${WIDTH:-}" ]] || return 1
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2" 2>/dev/null
}

# e2e_still_shot WINDOW FILE: e2e_window_shot once the picture holds still (two in a row
# alike), with the pointer out of the way. Fails after 20 s.
e2e_still_shot()
{
    local window=$1 file=$2 before
    before=$(mktemp "$_e2e_root/shot.XXXXXX") || return 1
    xdotool mousemove 0 0
    _e2e_still()
    {
        e2e_window_shot "$window" "$file" || return 1
        # A picture of another size is one that has not held still.
        [[ -s "$before" && "$(e2e_differing_pixels "$before" "$file" 2>/dev/null)" == 0 ]] && return 0
        cp "$file" "$before"
        return 1
    }
    e2e_wait_for 20 _e2e_still
}

# e2e_machine_ids: the identifiers the programs send for this machine, in E2E_DISK_ID,
# E2E_USER_ID and E2E_HOST_ID (call it directly, not in $(...)). Under Wine (after
# e2e_wine_prefix): drive C's volume serial, pinned in hexadecimal in the prefix, unsigned in
# decimal, and the user and computer as Windows reports them. Elsewhere: the two halves of the
# root file system's id, exclusive-or'ed, in decimal (empty when there is none), the login name
# and the host name up to its first dot.
e2e_machine_ids()
{
    if [[ -n "$_e2e_wine" ]]; then
        local identity serial
        identity=$(timeout 30 wine cmd /c 'echo %USERNAME%,%COMPUTERNAME%' | tr -d '\r')
        E2E_USER_ID=${identity%%,*} E2E_HOST_ID=${identity#*,}
        serial=$(tr -d '\r\n' <"$WINEPREFIX/drive_c/.windows-serial")
        [[ "$serial" =~ ^[0-9A-Fa-f]{1,8}$ ]] || e2e_fail "no pinned volume serial: $serial"
        E2E_DISK_ID=$((0x$serial))
    else
        local fsid serial
        fsid=$(stat -f -c %i / 2>/dev/null)
        E2E_DISK_ID=
        if [[ "$fsid" =~ ^[0-9a-fA-F]{1,16}$ ]]; then
            fsid=$(printf '%16s' "$fsid" | tr ' ' 0)
            serial=$(((0x${fsid:0:8}) ^ (0x${fsid:8:8})))
            ((serial != 0)) && E2E_DISK_ID=$serial
        fi
        E2E_USER_ID=$(id -un)
        E2E_HOST_ID=$(uname -n)
        E2E_HOST_ID=${E2E_HOST_ID%%.*}
    fi
    [[ -n "$E2E_USER_ID" && -n "$E2E_HOST_ID" ]] || e2e_fail "no user or computer name"
}

# e2e_make_wine_prefix LOG COMMAND...: makes the new prefix $WINEPREFIX by running COMMAND, its
# first Wine program (output in LOG), and waits for the prefix's programs to end. A first start
# in a new prefix now and then fails to load kernel32.dll: once more from scratch.
e2e_make_wine_prefix()
{
    local log=$1 attempt
    shift
    for attempt in 1 2; do
        timeout 180 "$@" >"$log" 2>&1 && break
        cat "$log" >&2
        ((attempt == 1)) || e2e_fail "no Wine prefix"
        timeout 30 wineserver -k 2>/dev/null
        timeout 30 wineserver -w 2>/dev/null
        find "$WINEPREFIX" -mindepth 1 -delete
    done
    timeout 60 wineserver -w
}

# e2e_wine_prefix WINE_RUN: a Wine prefix of the test's own, made by WINE_RUN (scripts/wine-run,
# which pins drive C's volume serial and the fonts), with one Wine server for the test's
# programs (e2e_start_wine_server); exports WINEPREFIX. The server and its folder end with the
# test.
e2e_wine_prefix()
{
    local wine_run=$1 log
    log=$(e2e_scratch_dir)/wine-prefix.log
    e2e_use_wine_prefix "$_e2e_root/wine-prefix"
    e2e_make_wine_prefix "$log" "$wine_run" cmd /c exit
    e2e_start_wine_server
    e2e_log "Wine prefix $WINEPREFIX"
}

# e2e_use_wine_prefix PREFIX: the test's Wine programs run in PREFIX (exported as WINEPREFIX, made
# when missing), and its Wine server ends with the test.
e2e_use_wine_prefix()
{
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # Wine's server makes its folder (wine-XXXXXX, named in the prefix's file "wineserver") in
    # TMPDIR: inside the test's root folder, it goes with it.
    export TMPDIR=$_e2e_root/tmp
    mkdir -p "$WINEPREFIX" "$TMPDIR" || e2e_fail "mkdir $WINEPREFIX"
    _e2e_wine=1
}

# How long the test's Wine server outlives the last of the test's Wine programs. The test's end
# ends the server at once; this bounds its life when the test is killed (ctest's timeout sends
# SIGKILL, no trap runs, and the server is no child of the test's): ctest kills the test's
# programs with it, and the server follows this long after. Long enough that a pause between
# two programs of a test never ends it.
E2E_WINE_SERVER_LINGER=30

# e2e_start_wine_server: one Wine server for the test's programs (after e2e_use_wine_prefix), so
# that each starts in a fraction of a second. It ends with the test, or, when the test is killed,
# E2E_WINE_SERVER_LINGER seconds after the test's last Wine program.
e2e_start_wine_server()
{
    wineserver --persistent="$E2E_WINE_SERVER_LINGER" || e2e_fail "no Wine server"
}

# e2e_wine_screen_density DPI: Wine's screen density (LogPixels: 96 is one pixel per point, 192
# two), in force from a new Wine server, which this starts.
e2e_wine_screen_density()
{
    local key
    for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
        timeout 60 wine reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null ||
            e2e_fail "cannot set LogPixels in $key"
    done
    timeout 60 wineserver -k
    timeout 60 wineserver -w
    e2e_start_wine_server
}

# e2e_wait_for SECONDS COMMAND...: runs COMMAND until it succeeds; fails after SECONDS.
e2e_wait_for()
{
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# e2e_wait_window NAME SECONDS: prints the id of a visible window whose title matches NAME.
e2e_wait_window()
{
    local name=$1 seconds=$2 ids
    local deadline=$((SECONDS + seconds))
    while :; do
        ids=$(xdotool search --onlyvisible --name "$name" 2>/dev/null) && [[ -n "$ids" ]] && {
            printf '%s\n' "$ids" | head -n1
            return 0
        }
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# e2e_wait_exit PID SECONDS: waits for a child to end; prints its exit code and leaves it in
# E2E_EXIT_CODE. Fails on timeout. Call it directly, not in $(...), which cannot wait for it.
e2e_wait_exit()
{
    local pid=$1 seconds=$2
    local deadline=$((SECONDS + seconds))
    while kill -0 "$pid" 2>/dev/null; do
        if ((SECONDS >= deadline)); then
            return 1
        fi
        sleep 0.1
    done
    E2E_EXIT_CODE=0
    wait "$pid" || E2E_EXIT_CODE=$?
    printf '%s\n' "$E2E_EXIT_CODE"
}

# A TCP port on 127.0.0.1 on which connections are refused: nothing listens there.
e2e_closed_port()
{
    local port
    for port in $(shuf -i 20000-60000 -n 50); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            printf '%s\n' "$port"
            return 0
        fi
    done
    e2e_fail "no closed port found"
}

# The root window's children, top-most first, as decimal ids (as xdotool prints them).
e2e_stacking_order()
{
    local id
    xwininfo -root -children | awk '$1 ~ /^0x[0-9a-f]+$/ { print $1 }' | while read -r id; do
        printf '%d\n' "$id"
    done
}

# e2e_is_above A B: window A is stacked above window B (both children of the root).
e2e_is_above()
{
    local order
    order=$(e2e_stacking_order)
    local a b
    a=$(grep -nx -- "$1" <<<"$order" | cut -d: -f1)
    b=$(grep -nx -- "$2" <<<"$order" | cut -d: -f1)
    [[ -n "$a" && -n "$b" ]] && ((a < b))
}

# The number of visible windows on the display.
e2e_visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }

# e2e_distract: shows another program's window on top with the input focus. Sets
# E2E_DISTRACT_WINDOW and E2E_DISTRACT_PID (call it directly, not in $(...)).
e2e_distract()
{
    xmessage -name elsewhere -title elsewhere -geometry +0+0 "another program" &
    E2E_DISTRACT_PID=$!
    e2e_track "$E2E_DISTRACT_PID"
    E2E_DISTRACT_WINDOW=$(e2e_wait_window '^elsewhere$' 20) ||
        e2e_fail "the other program's window did not show"
    xdotool windowraise "$E2E_DISTRACT_WINDOW" windowfocus --sync "$E2E_DISTRACT_WINDOW" \
        >/dev/null 2>&1
}

# e2e_start_permission_server SERVER DIR PORT [ARGS...]: starts the reference permission server
# (SERVER) on 127.0.0.1 and PORT (0 lets it pick one) with ARGS, its output in a file in DIR, and
# sets E2E_SERVER_PID and E2E_SERVER_PORT (call it directly, not in $(...)). Retries a refused
# bind: the port of a server just stopped may take a moment to come free. Fails after 50 tries.
e2e_start_permission_server()
{
    local server=$1 dir=$2 wanted=$3 attempt out
    shift 3
    for ((attempt = 0; attempt < 50; attempt++)); do
        out=$(mktemp "$dir/server-start.XXXXXX") || return 1
        "$server" --port "$wanted" "$@" >"$out" 2>&1 &
        E2E_SERVER_PID=$!
        e2e_track "$E2E_SERVER_PID"
        e2e_wait_for 20 _e2e_server_settled "$out"
        E2E_SERVER_PORT=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]\+\)\r\?$/\1/p' "$out")
        [[ -n "$E2E_SERVER_PORT" ]] && return 0
        kill "$E2E_SERVER_PID" 2>/dev/null
        wait "$E2E_SERVER_PID" 2>/dev/null
        sleep 0.2
    done
    cat "$out" >&2
    return 1
}

# The server said where it listens, or gave up.
_e2e_server_settled()
{
    grep -qs '^listening on ' "$1" || ! kill -0 "$E2E_SERVER_PID" 2>/dev/null
}

# e2e_start_traced_kelvaro KELVARO RESOURCES PLUGIN_DIR WORK SERVER_ADDRESS: starts the program
# in RESOURCES (where it reads its texts) with its own HOME, configuration and runtime folders
# (WORK/home, WORK/config, WORK/runtime), the network reported online, SERVER_ADDRESS as the
# permission server, and the page-trace plugin (in PLUGIN_DIR) writing WORK/pages.log. Its
# output goes to WORK/kelvaro.out. Sets E2E_KELVARO_PID and E2E_TRACE, the trace's file (call it
# directly, not in $(...)).
e2e_start_traced_kelvaro()
{
    local kelvaro=$1 resources=$2 pluginDir=$3 work=$4 server=$5
    mkdir -p "$work/home" "$work/config" "$work/runtime" && chmod 700 "$work/runtime" ||
        e2e_fail "cannot make the program's folders"
    E2E_TRACE=$work/pages.log
    (
        cd "$resources" || exit 1
        exec env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
            KELVARO_NETWORK_STATE=online KELVARO_PERMISSION_SERVER="$server" \
            QT_PLUGIN_PATH="$pluginDir" QT_QPA_GENERIC_PLUGINS="kelvaro-page-trace:$E2E_TRACE" \
            "$kelvaro"
    ) >"$work/kelvaro.out" 2>&1 &
    E2E_KELVARO_PID=$!
    e2e_track "$E2E_KELVARO_PID"
}

# e2e_windows_path PATH: PATH as the Windows programs of the test's Wine prefix name it (X:\…);
# asks Wine twice, and fails (returns 1) when it names none.
e2e_windows_path()
{
    local attempt path
    for attempt in 1 2; do
        path=$(timeout 30 winepath -w "$1" 2>/dev/null | tr -d '\r')
        [[ "$path" == ?:\\* ]] && printf '%s\n' "$path" && return 0
    done
    e2e_log "Wine names no Windows path for $1"
    return 1
}

# e2e_start_traced_windows_kelvaro KELVARO.exe RESOURCES TRACE OUTPUT SERVER_ADDRESS [NETWORK]:
# starts, under Wine (after e2e_wine_prefix), the Windows program with the page trace built in,
# in RESOURCES (where it reads its texts), with the network reported NETWORK (online by default),
# SERVER_ADDRESS as the permission server, its page trace in TRACE and its output in OUTPUT.
# Sets E2E_KELVARO_PID and E2E_TRACE (call it directly, not in $(...)); fails the test when TRACE
# has no Windows path.
e2e_start_traced_windows_kelvaro()
{
    local kelvaro=$1 resources=$2 trace=$3 output=$4 server=$5 network=${6:-online} windowsTrace
    windowsTrace=$(e2e_windows_path "$trace") || e2e_fail "the page trace has no Windows path"
    E2E_TRACE=$trace
    (
        cd "$resources" || exit 1
        exec env KELVARO_NETWORK_STATE="$network" KELVARO_PERMISSION_SERVER="$server" \
            KELVARO_E2E_PAGE_TRACE="$windowsTrace" wine "$kelvaro"
    ) >"$output" 2>&1 &
    E2E_KELVARO_PID=$!
    e2e_track "$E2E_KELVARO_PID"
}

# e2e_trace_count LINE: how often LINE stands in the page trace ("page PageError",
# "button +Next").
e2e_trace_count()
{
    local n
    n=$(grep -cxF -- "$1" "$E2E_TRACE" 2>/dev/null)
    printf '%s\n' "${n:-0}"
}

# e2e_trace_has LINE N: LINE stands at least N times in the page trace.
e2e_trace_has() { (($(e2e_trace_count "$1") >= $2)); }

# e2e_press_until WINDOW KEY SECONDS COMMAND...: presses KEY in WINDOW until COMMAND succeeds,
# waiting SECONDS after each press; fails after three presses. A key that comes before the
# window takes input is lost; pressing again is harmless once the first press did arrive, but
# wait long enough that it rarely comes to that.
e2e_press_until()
{
    local window=$1 key=$2 seconds=$3 attempt
    shift 3
    for ((attempt = 0; attempt < 3; attempt++)); do
        xdotool windowfocus --sync "$window" >/dev/null 2>&1
        xdotool key "$key"
        e2e_wait_for "$seconds" "$@" && return 0
    done
    return 1
}

# e2e_select_all_listed WINDOW: on the selection page, selects every listed document, again and
# again until Next shows, since the folder may still be being listed: a click into the empty
# part of the file list gives it the focus, Ctrl+A selects. Fails after 40 s.
e2e_select_all_listed()
{
    local window=$1 nexts deadline=$((SECONDS + 40))
    nexts=$(e2e_trace_count "button +Next")
    until e2e_trace_has "button +Next" $((nexts + 1)); do
        ((SECONDS < deadline)) || return 1
        xdotool windowfocus --sync "$window" >/dev/null 2>&1
        xdotool mousemove --window "$window" 650 420 click 1
        xdotool key ctrl+a
        e2e_wait_for 3 e2e_trace_has "button +Next" $((nexts + 1))
    done
}
