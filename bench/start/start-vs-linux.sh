#!/usr/bin/env bash
# bench/start/start-vs-linux.sh [RUNS]: how long the Windows program takes under Wine to show its
# window, against the Linux build on the same machine, in one run: RUNS (5) starts of each,
# alternating, offline, each until its window titled "Kelvaro" is mapped on a private X server;
# prints each start, the medians and their ratio (Windows / Linux).
#
# The programs are build/bin/kelvaro and build-windows/bin/kelvaro.exe (KELVARO_LINUX_PROGRAM and
# KELVARO_WINDOWS_PROGRAM name others). Wine runs in a prefix of the benchmark's own with its
# server and its desktop started before, and warmed by one untimed start, as a user's machine
# has its system running: the ratio is the program's, not Wine's first start. Everything it makes goes when it
# ends. Not part of scripts/test: a figure, not a verdict.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-5}
linux_program=${KELVARO_LINUX_PROGRAM:-$root/build/bin/kelvaro}
windows_program=${KELVARO_WINDOWS_PROGRAM:-$root/build-windows/bin/kelvaro.exe}
for program in "$linux_program" "$windows_program"; do
    [[ -f "$program" ]] || {
        echo "start-vs-linux: no $program (build it first)" >&2
        exit 2
    }
done

# Its scratch folders, Wine's server folder included, lie in the build folder, not in /tmp.
export TMPDIR=$root/build-windows/tmp
mkdir -p "$TMPDIR"
source "$root/tests/e2e/lib.sh"

e2e_start_xvfb
e2e_wine_prefix "$root/scripts/wine-run"
scratch=$(e2e_scratch_dir)
mkdir -p "$scratch/home" "$scratch/config"
export KELVARO_NETWORK_STATE=offline
export KELVARO_PERMISSION_SERVER=http://127.0.0.1:$(e2e_closed_port)

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# start_once linux|windows: starts the program in resources/, prints the milliseconds until its
# window is mapped, then ends it and waits until it has gone.
start_once()
{
    local kind=$1 started pid shown=""
    started=$(now_ms)
    if [[ $kind == linux ]]; then
        (cd "$root/resources" && exec env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
            QT_QPA_PLATFORM=xcb "$linux_program") >/dev/null 2>&1 &
    else
        (cd "$root/resources" && unset QT_QPA_PLATFORM && exec wine "$windows_program") \
            >/dev/null 2>&1 &
    fi
    pid=$!
    e2e_track "$pid"
    for _ in $(seq 6000); do
        if [[ -n $(xdotool search --onlyvisible --name '^Kelvaro$' 2>/dev/null) ]]; then
            shown=$(now_ms)
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # The window goes with its process; under Wine the server notices a moment later.
    for _ in $(seq 500); do
        [[ -z $(xdotool search --name '^Kelvaro$' 2>/dev/null) ]] && break
        sleep 0.01
    done
    [[ -n $shown ]] || e2e_fail "$kind: no window titled Kelvaro"
    echo $((shown - started))
}

median()
{
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Wine's desktop process (explorer.exe /desktop) ends a moment after the last window of the prefix
# has gone, and the next window starts it again (seconds under load): a Windows user's desktop
# runs all along. A window of another program keeps it running here.
(unset QT_QPA_PLATFORM && exec wine notepad.exe) >/dev/null 2>&1 &
e2e_track $!
e2e_wait_window 'Notepad' 120 >/dev/null || e2e_fail "Wine's desktop did not come up"

# Untimed: the Wine server and its services start, the files come into the page cache.
start_once windows >/dev/null
start_once linux >/dev/null

linux=() windows=()
for ((i = 1; i <= runs; i++)); do
    l=$(start_once linux) || exit 1
    w=$(start_once windows) || exit 1
    linux+=("$l") windows+=("$w")
    printf 'run %d: linux %d ms, windows under Wine %d ms\n' "$i" "$l" "$w"
done
lm=$(median "${linux[@]}")
wm=$(median "${windows[@]}")
printf 'median: linux %d ms, windows under Wine %d ms, ratio %s\n' "$lm" "$wm" \
    "$(awk -v w="$wm" -v l="$lm" 'BEGIN { printf "%.2f", w / l }')"
